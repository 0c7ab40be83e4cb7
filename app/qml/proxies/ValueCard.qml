import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Lumeri.Kit

// A one-row status card: its header and, at the bottom, a value (with its unit after 8), or a
// small spinner while the value is being found.
CommonCard {
    id: card

    property string value
    property string unit
    property bool loading: false

    ColumnLayout {
        anchors.fill: parent
        anchors.leftMargin: 16
        anchors.rightMargin: 16
        anchors.bottomMargin: 12
        Item { Layout.fillHeight: true }
        RowLayout {
            Layout.fillWidth: true
            Layout.preferredHeight: Theme.measure.bodyMediumHeight + 2
            spacing: 8
            CommonCircleLoading {
                visible: card.loading
                Layout.preferredWidth: Theme.measure.bodyMediumHeight - 2
                Layout.preferredHeight: Layout.preferredWidth
            }
            Text {
                id: valueText
                textFormat: Text.PlainText
                objectName: "cardValue"
                visible: !card.loading
                Layout.fillWidth: card.unit.length === 0
                text: card.value
                font: Theme.adjustSize(Theme.bodyMedium, 1)
                color: Theme.onSurface
                opacity: 0.8
                elide: Text.ElideRight
                PlainToolTip {
                    visible: valueText.truncated && valueHover.hovered
                    text: card.value
                }
                HoverHandler { id: valueHover }
            }
            Text {
                textFormat: Text.PlainText
                visible: !card.loading && card.unit.length > 0
                Layout.fillWidth: true
                text: card.unit
                font: Theme.adjustSize(Theme.bodyMedium, 1)
                color: Theme.onSurface
                opacity: 0.8
            }
        }
    }
}
