import QtQuick
import Lumeri.Kit

// The expand chevron: points down, and up (half a turn along the standard curve, 200 ms) while
// expanded. Created expanded it points up at once.
Icon {
    id: icon

    property bool expanded: false
    property real progress: 0

    name: "expand_more"
    rotation: 180 * Curves.standardAt(progress)

    property bool completed: false
    onExpandedChanged: {
        if (!completed)
            return
        turn.stop()
        turn.to = expanded ? 1 : 0
        turn.duration = 200 * Math.abs(turn.to - progress)
        turn.start()
    }
    Component.onCompleted: {
        progress = expanded ? 1 : 0
        completed = true
    }

    NumberAnimation {
        id: turn
        target: icon
        property: "progress"
    }
}
