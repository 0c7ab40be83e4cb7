import QtQuick
import Lumeri.Kit

// Its child ignores all pointer input while active is off; it is drawn unchanged.
Item {
    id: root

    property bool active: true
    default property alias content: holder.data

    implicitWidth: holder.childrenRect.width
    implicitHeight: holder.childrenRect.height

    Item {
        id: holder
        anchors.fill: parent
    }
    MouseArea {
        anchors.fill: parent
        z: 1
        visible: !root.active
        hoverEnabled: true
        acceptedButtons: Qt.AllButtons
        preventStealing: true
        onWheel: wheel => wheel.accepted = true
    }
}
