import QtQuick
import QtQuick.Controls.Material
import Lumeri.Kit

// The start-up error screen of a build without the home shell's: the message, the report's
// reference and where its record was written. Needs no provider or theme; its texts come from the
// catalogues compiled into the client.
Page {
    id: screen
    objectName: "startupErrorScreen"

    property string error
    property string stackTrace
    property string logPath
    property string errorId

    Column {
        anchors.centerIn: parent
        width: Math.min(parent.width - 48, 560)
        spacing: 12

        Label {
            width: parent.width
            text: L10n.hostedStartupFailed
            font.pixelSize: 22
            font.bold: true
            color: Material.color(Material.Red, Material.Shade700)
        }
        Label {
            width: parent.width
            text: screen.error
            textFormat: Text.PlainText
            wrapMode: Text.Wrap
        }
        Label {
            width: parent.width
            text: (L10n.localeName, L10n.hostedErrorNumber(screen.errorId))
            textFormat: Text.PlainText
            wrapMode: Text.WrapAnywhere
            opacity: 0.7
        }
        Label {
            width: parent.width
            visible: screen.logPath.length > 0
            text: screen.logPath
            textFormat: Text.PlainText
            wrapMode: Text.WrapAnywhere
            opacity: 0.7
        }
    }
}
