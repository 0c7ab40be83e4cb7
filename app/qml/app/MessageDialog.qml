import QtQuick
import Lumeri.Kit

// The message dialog of the client's global prompts: the text as it stands (never read as
// markup), selectable; Cancel closes with false, Confirm with true.
CommonDialog {
    id: dialog
    objectName: "messageDialog"

    property string message
    property string confirmText: L10n.confirm
    property string cancelText: L10n.cancel
    property bool cancelable: true

    title: L10n.tip

    TextEdit {
        objectName: "messageText"
        // A screen reader reads the message itself, not an empty edit field.
        Accessible.role: Accessible.StaticText
        Accessible.name: dialog.message
        width: parent.width
        text: dialog.message
        textFormat: TextEdit.PlainText
        readOnly: true
        selectByMouse: true
        wrapMode: TextEdit.Wrap
        font: Theme.labelLarge
        color: Theme.onSurface
        selectionColor: Theme.primaryContainer
        selectedTextColor: Theme.onPrimaryContainer
    }

    actions: [
        TextButton {
            objectName: "messageCancel"
            visible: dialog.cancelable
            text: dialog.cancelText
            onClicked: dialog.close(false)
        },
        TextButton {
            objectName: "messageConfirm"
            text: dialog.confirmText
            onClicked: dialog.close(true)
        }
    ]
}
