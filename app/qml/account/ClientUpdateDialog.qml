import QtQuick
import Lumeri.Kit

// A newer client: the latest and the current version and the changelog, as plain text. The
// optional dialog closes with true on "Go to download"; the mandatory one opens the download and
// stays, refusing back requests (the host makes it immune to taps outside and Escape).
CommonDialog {
    id: dialog

    property string heading
    property string details
    property bool mandatory: false
    property QtObject download: null

    title: L10n.discoverNewVersion

    CommonPopScope {
        popDecision: () => !dialog.mandatory
    }
    Text {
        objectName: "hosted-update-heading"
        width: parent.width
        text: dialog.heading
        textFormat: Text.PlainText
        wrapMode: Text.Wrap
        font.family: Theme.titleLarge.family
        font.pixelSize: Theme.titleLarge.pixelSize
        font.weight: Font.Bold
        color: Theme.onSurface
    }
    TextEdit {
        objectName: "hosted-update-details"
        width: parent.width
        topPadding: 6
        readOnly: true
        selectByMouse: true
        wrapMode: TextEdit.Wrap
        textFormat: TextEdit.PlainText
        text: dialog.details
        font: Theme.bodyMedium
        color: Theme.onSurfaceVariant
    }
    actions: [
        TextButton {
            objectName: "hosted-update-cancel"
            visible: !dialog.mandatory
            text: L10n.cancel
            onClicked: dialog.close(false)
        },
        TextButton {
            objectName: "hosted-update-download"
            text: L10n.goDownload
            onClicked: {
                if (dialog.mandatory) {
                    if (dialog.download)
                        dialog.download.launch() // qmllint disable type
                } else {
                    dialog.close(true)
                }
            }
        }
    ]
}
