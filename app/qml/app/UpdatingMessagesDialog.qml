import QtQuick
import Lumeri.Kit

// The failures of an update of several items: one row per item, its label and its message.
CommonDialog {
    id: dialog
    objectName: "updatingMessagesDialog"

    property string confirmText: L10n.confirm
    // [{label, message}]
    property var messages: []

    title: L10n.tip

    Repeater {
        model: dialog.messages
        ListItem {
            required property var modelData
            width: parent ? parent.width : 0
            title: modelData.label
            subtitle: modelData.message
        }
    }

    actions: [
        TextButton {
            objectName: "updatingMessagesConfirm"
            text: dialog.confirmText
            onClicked: dialog.close(true)
        }
    ]
}
