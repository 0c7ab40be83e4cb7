import QtQuick
import Lumeri.Kit

// The question an install-config link asks: "Do you want to pass <url> Create Profile", the link
// underlined in the primary colour and shown as it stands.
CommonDialog {
    id: dialog
    objectName: "linkConfirmDialog"

    property string url

    title: L10n.addProfile

    Flow {
        width: parent.width
        spacing: 4

        Text {
            text: L10n.doYouWantToPass
            font: Theme.bodyMedium
            color: Theme.onSurfaceVariant
        }
        Text {
            objectName: "linkUrl"
            width: Math.min(implicitWidth, parent.width)
            text: dialog.url
            textFormat: Text.PlainText
            wrapMode: Text.WrapAnywhere
            font.family: Theme.bodyMedium.family
            font.pixelSize: Theme.bodyMedium.pixelSize
            font.underline: true
            color: Theme.primary
        }
        Text {
            text: L10n.createProfile
            font: Theme.bodyMedium
            color: Theme.onSurfaceVariant
        }
    }

    actions: [
        TextButton {
            objectName: "linkCancel"
            text: L10n.cancel
            onClicked: dialog.close(false)
        },
        TextButton {
            objectName: "linkConfirm"
            text: L10n.confirm
            onClicked: dialog.close(true)
        }
    ]
}
