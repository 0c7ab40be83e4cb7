import QtQuick
import Lumeri.Kit

// Rebuilds what shows the time since something: tick counts the periods since it was first shown;
// its children bind to it. The timer stops when the element is removed.
Item {
    id: root

    property int period: 60000
    property int tick: 0
    default property alias content: holder.data

    implicitWidth: holder.childrenRect.width
    implicitHeight: holder.childrenRect.height

    Item {
        id: holder
        anchors.fill: parent
    }
    Timer {
        interval: root.period
        repeat: true
        running: true
        onTriggered: root.tick++
    }
}
