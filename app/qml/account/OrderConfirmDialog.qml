import QtQuick
import Lumeri.Kit

// A question of the order page: closes with true on the confirm button, false on "Cancel".
OrderDialogFrame {
    id: dialog
    objectName: "hosted-order-confirm-dialog-surface"

    property string title
    property string message
    property string confirmText

    Row {
        width: parent.width
        spacing: 12
        Icon {
            name: "help_outline"
            size: 26
            color: Theme.primary
        }
        Text {
            textFormat: Text.PlainText
            width: parent.width - 38
            anchors.verticalCenter: parent.verticalCenter
            text: dialog.title
            wrapMode: Text.Wrap
            font: Theme.titleLarge
            color: Theme.onSurface
        }
    }
    Text {
        textFormat: Text.PlainText
        width: parent.width
        text: dialog.message
        wrapMode: Text.Wrap
        font: Theme.bodyMedium
        color: Theme.onSurfaceVariant
    }
    Row {
        width: parent.width
        spacing: 12
        OutlinedButton {
            objectName: "hosted-order-confirm-cancel"
            width: (parent.width - parent.spacing) / 2
            text: L10n.cancel
            onClicked: dialog.close(false)
        }
        FilledButton {
            objectName: "hosted-order-confirm-ok"
            width: (parent.width - parent.spacing) / 2
            text: dialog.confirmText
            onClicked: dialog.close(true)
        }
    }
}
