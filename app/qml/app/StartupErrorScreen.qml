import QtQuick
import QtQuick.Controls.Material

// The start-up error screen of a build without the home shell's: the message, the report's
// reference and where its record was written. Needs no provider, catalogue or theme.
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
            text: "客户端启动失败"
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
            text: "错误编号：" + screen.errorId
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
