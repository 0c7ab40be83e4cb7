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
            text: "当前页面遇到错误，请重新打开客户端。"
            font: Theme.bodyMedium
            color: "#B71C1C"
        }
        Text {
            width: parent.width
            horizontalAlignment: Text.AlignHCenter
            wrapMode: Text.Wrap
            text: "错误详情已保存到诊断日志。"
            font: Theme.bodySmall
            color: "#B71C1C"
        }
    }
}
