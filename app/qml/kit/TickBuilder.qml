import QtQuick
import Lumeri.Kit

// Rebuilds what shows the time since something: tick counts the periods since it was first shown;
// its children bind to it. The timer stops when the element is removed, and while the window's
// frames are paused; it counts once more when they resume, so the text is current at once.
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
        running: !FramePause.paused
        onTriggered: root.tick++
    }
    Connections {
        target: FramePause
        function onPausedChanged() {
            if (!FramePause.paused)
                root.tick++
        }
    }
}
