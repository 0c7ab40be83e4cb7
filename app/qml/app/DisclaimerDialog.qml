import QtQuick
import Lumeri.Kit

// The disclaimer: Exit answers false, Agree true; the barrier does not close it.
CommonDialog {
    id: dialog
    objectName: "disclaimerDialog"

    property string message: L10n.disclaimerDesc
    property string exitText: L10n.exit
    property string agreeText: L10n.agree

    title: L10n.disclaimer

    Text {
        width: parent.width
        text: dialog.message
        textFormat: Text.PlainText
        wrapMode: Text.Wrap
        font: Theme.bodyMedium
        color: Theme.onSurfaceVariant
    }

    actions: [
        TextButton {
            objectName: "disclaimerExit"
            text: dialog.exitText
            onClicked: dialog.close(false)
        },
        TextButton {
            objectName: "disclaimerAgree"
            text: dialog.agreeText
            onClicked: dialog.close(true)
        }
    ]
}
