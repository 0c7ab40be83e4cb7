import QtQuick
import Lumeri.Kit

// What stands in place of a screen element that could not be built: a pale red panel with two
// fixed lines. It never shows the failure itself; the engine has recorded that in the
// diagnostic log.
Rectangle {
    objectName: "errorPlaceholder"
    color: "#FFEBEE"
    implicitWidth: 320
    implicitHeight: lines.implicitHeight + 32

    Column {
        id: lines
        anchors.centerIn: parent
        width: parent.width - 32
        spacing: 6
        Text {
            objectName: "errorPlaceholderText"
            width: parent.width
            horizontalAlignment: Text.AlignHCenter
            wrapMode: Text.Wrap
            text: L10n.hostedPageError
            font: Theme.bodyMedium
            color: "#B71C1C"
        }
        Text {
            width: parent.width
            horizontalAlignment: Text.AlignHCenter
            wrapMode: Text.Wrap
            text: L10n.hostedPageErrorSaved
            font: Theme.bodySmall
            color: "#B71C1C"
        }
    }
}
