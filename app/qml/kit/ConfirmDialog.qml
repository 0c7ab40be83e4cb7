import QtQuick
import Lumeri.Kit

// A question: closes with true on Confirm, with none on Cancel or when dismissed.
CommonDialog {
    id: dialog
    property string text
    title: L10n.tip
    Text {
        textFormat: Text.PlainText
        width: parent.width
        text: dialog.text
        font: Theme.bodyMedium
        color: Theme.onSurfaceVariant
        wrapMode: Text.Wrap
    }
    actions: [
        TextButton {
            objectName: "confirmCancel"
            text: L10n.cancel
            onClicked: dialog.close(undefined)
        },
        TextButton {
            objectName: "confirmOk"
            text: L10n.confirm
            onClicked: dialog.close(true)
        }
    ]
}
