import QtQuick
import QtQuick.Controls.Material
import QtQuick.Layouts
import Lumeri.Kit
import Lumeri.Proxies

// A group's header in the list layout: its name, its type and the proxy in use; while unfolded a
// locate and a delay-test button; last the fold button. A tap anywhere folds or unfolds.
CommonCard {
    id: header

    property string groupName
    property string groupType
    property string selectedName
    property bool unfolded: false
    property bool testing: false
    signal foldRequested()
    signal locateRequested()
    signal testRequested()

    type: CommonCard.Filled
    radius: Theme.ap(18)
    onClicked: header.foldRequested()

    RowLayout {
        anchors.fill: parent
        anchors.leftMargin: 16
        anchors.rightMargin: 16
        anchors.topMargin: 12
        anchors.bottomMargin: 12
        spacing: 0

        ColumnLayout {
            Layout.fillWidth: true
            spacing: 4
            EmojiText {
                Layout.fillWidth: true
                text: header.groupName
                font: Theme.titleMedium
                color: header.foreground
                elide: Text.ElideRight
            }
            Text {
                textFormat: Text.PlainText
                Layout.fillWidth: true
                text: header.groupType + (header.selectedName.trim().length > 0
                                          ? " · " + header.selectedName : "")
                font: Theme.labelMedium
                color: Theme.toLight(header.foreground)
                elide: Text.ElideRight
                maximumLineCount: 1
            }
        }
        IconButton {
            visible: header.unfolded
            iconName: "my_location"
            toolTip: L10n.locateNode
            iconSize: 19
            onClicked: header.locateRequested()
        }
        IconButton {
            visible: header.unfolded
            enabled: !header.testing
            iconName: "network_ping"
            toolTip: L10n.delayTest
            iconSize: 20
            onClicked: header.testRequested()
        }
        Item { Layout.preferredWidth: 6 }
        IconButton {
            variant: IconButton.Tonal
            iconSize: 24
            iconName: header.unfolded ? "expand_less" : "expand_more"
            toolTip: header.unfolded ? L10n.fold : L10n.unfold
            onClicked: header.foldRequested()
        }
    }
}
