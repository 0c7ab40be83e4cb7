import QtQuick
import QtQuick.Controls.Material
import QtQuick.Layouts
import Lumeri.Kit
import Lumeri.Proxies

// The tile of one proxy inside one group: its name, its type or description and its delay; shown
// selected when the group uses it, with a check in the corner when the user pinned it in an
// automatic group. The layout gives it its exact height (ProxiesPageState.itemHeight).
CommonCard {
    id: card

    // 0 expand, 1 shrink, 2 min (ProxyCardType).
    property int cardType: 0
    property string proxyName
    property string proxyType
    property string description
    property bool selected: false
    property bool pinned: false
    property int delayKind: 0
    property string delayText
    property color delayColor
    signal chosen()
    signal testRequested()

    readonly property var measure: Theme.measure

    isSelected: selected
    onClicked: card.chosen()
    // A choice among the group's proxies: named by the proxy, checked while the group uses it.
    Accessible.role: Accessible.RadioButton
    Accessible.name: card.proxyName
    Accessible.checkable: true
    Accessible.checked: card.selected

    ColumnLayout {
        anchors.fill: parent
        anchors.leftMargin: 12
        anchors.rightMargin: 12
        spacing: 0

        Item { Layout.fillHeight: true }
        EmojiText {
            Layout.fillWidth: true
            Layout.preferredHeight: card.cardType === 2 ? card.measure.bodyMediumHeight
                                                        : 2 * card.measure.bodyMediumHeight
            text: card.proxyName
            font: Theme.bodyMedium
            color: card.foreground
            elide: Text.ElideRight
            wrapMode: card.cardType === 2 ? Text.NoWrap : Text.Wrap
            maximumLineCount: card.cardType === 2 ? 1 : 2
        }
        Item { Layout.preferredHeight: 8 }
        Text {
            textFormat: Text.PlainText
            visible: card.cardType === 0
            Layout.fillWidth: true
            Layout.preferredHeight: card.measure.bodySmallHeight
            text: card.description
            font: Theme.bodySmall
            color: card.foreground
            opacity: 0.8
            elide: Text.ElideRight
            maximumLineCount: 1
        }
        Item {
            visible: card.cardType === 0
            Layout.preferredHeight: 6
        }
        DelayBox {
            visible: card.cardType === 0
            Layout.fillWidth: true
            alignment: Qt.AlignLeft
            kind: card.delayKind
            text: card.delayText
            textColor: card.delayColor
            onTestRequested: card.testRequested()
        }
        RowLayout {
            visible: card.cardType !== 0
            Layout.fillWidth: true
            Layout.preferredHeight: card.measure.bodySmallHeight
            spacing: 4

            Text {
                textFormat: Text.PlainText
                Layout.fillWidth: true
                text: card.proxyType
                font: Theme.bodySmall
                color: card.foreground
                opacity: 0.8
                elide: Text.ElideRight
                maximumLineCount: 1
            }
            DelayBox {
                Layout.alignment: Qt.AlignVCenter | Qt.AlignRight
                kind: card.delayKind
                text: card.delayText
                textColor: card.delayColor
                onTestRequested: card.testRequested()
            }
        }
        Item { Layout.fillHeight: true }
    }

    SelectIcon {
        visible: card.pinned
        anchors.top: parent.top
        anchors.right: parent.right
        anchors.topMargin: 8
        anchors.rightMargin: 8
        circleColor: Theme.secondaryContainer
    }
}
