import QtQuick
import Lumeri.Kit

// A list whose rows move by a long press on their DragHandle: the row follows the pointer and
// moved(from, to) tells where it was dropped.
ListView {
    id: list

    property int dragIndex: -1
    property real dragY: 0
    signal moved(int from, int to)

    clip: true
    interactive: dragIndex < 0
    boundsBehavior: Flickable.StopAtBounds

    function drop() {
        const from = dragIndex
        dragIndex = -1
        const over = indexAt(width / 2, dragY)
        const to = over >= 0 ? over : dragY < 0 ? 0 : count - 1
        if (to !== from)
            moved(from, to)
    }
}
