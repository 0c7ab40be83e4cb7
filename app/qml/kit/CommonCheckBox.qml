import QtQuick
import QtQuick.Controls as QQC
import Lumeri.Kit

// A round check box with the padded (48) hit area. It shows `value` and asks for the opposite
// through `changed`; the owner decides.
QQC.CheckBox {
    id: box

    property bool value
    signal changed(bool value)

    checked: value
    padding: 12
    onClicked: {
        checked = Qt.binding(() => box.value)
        box.changed(!box.value)
    }
    indicator: Rectangle {
        x: (box.width - width) / 2
        y: (box.height - height) / 2
        width: 20
        height: 20
        radius: 10
        color: box.value ? Theme.primary : "transparent"
        border.width: box.value ? 0 : 2
        border.color: Theme.onSurfaceVariant
        Icon {
            anchors.centerIn: parent
            visible: box.value
            name: "check"
            size: 16
            color: Theme.onPrimary
        }
    }
}
