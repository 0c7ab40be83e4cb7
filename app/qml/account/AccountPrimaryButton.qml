import QtQuick
import Lumeri.Kit

// The full-width primary button of the account forms: 56 high, a spinner instead of its label
// while the session is busy.
FilledButton {
    id: root

    property bool busy: false

    height: 56
    enabled: !busy
    opacity: 1
    contentItem: Item {
        Text {
            textFormat: Text.PlainText
            anchors.centerIn: parent
            visible: !root.busy
            text: root.text
            font: Theme.labelLarge
            color: root.contentColor
        }
        CommonCircleLoading {
            anchors.centerIn: parent
            visible: root.busy
            width: 24
            height: 24
        }
    }
}
