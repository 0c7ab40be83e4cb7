import QtQuick
import Lumeri.Kit

// The sign-in failure in a banner: the message, the reference to give to support, and the copy
// and close actions.
Rectangle {
    id: root

    property string message
    property string reference
    signal copy()
    signal close()

    implicitHeight: row.implicitHeight + 24
    radius: 16
    color: Qt.tint(Theme.surface, Theme.alpha(Theme.error, Theme.dark ? 0.18 : 0.07))
    border.color: Theme.error
    border.width: 1

    Row {
        id: row
        x: 14
        y: 12
        width: parent.width - 28
        spacing: 10
        Icon {
            name: "error_outline"
            color: Theme.error
            size: 22
        }
        Column {
            width: row.width - 22 - copyButton.width - closeButton.width - 3 * row.spacing
            spacing: 4
            Text {
                objectName: "hosted-login-error-message"
                width: parent.width
                text: root.message
                textFormat: Text.PlainText
                wrapMode: Text.Wrap
                font: Theme.bodyMedium
                color: Theme.onSurface
            }
            Text {
                width: parent.width
                visible: root.reference.length > 0
                text: (L10n.localeName, L10n.hostedSendErrorToSupport(root.reference))
                textFormat: Text.PlainText
                wrapMode: Text.Wrap
                font: Theme.bodySmall
                color: Theme.onSurfaceVariant
            }
        }
        IconButton {
            id: copyButton
            objectName: "hosted-login-error-copy"
            iconName: "content_copy"
            toolTip: L10n.hostedCopyErrorDetails
            onClicked: root.copy()
        }
        IconButton {
            id: closeButton
            objectName: "hosted-login-error-close"
            iconName: "close"
            toolTip: L10n.close
            onClicked: root.close()
        }
    }
}
