import QtQuick
import Lumeri.Kit

// The handle that starts a row's drag in a ReorderList after a long press.
Icon {
    id: handle
    objectName: "dragHandle"

    property ReorderList list
    property int index: -1

    name: "drag_handle"
    size: 24
    color: Theme.onSurfaceVariant

    MouseArea {
        anchors.fill: parent
        anchors.margins: -12
        pressAndHoldInterval: 300
        onPressAndHold: mouse => {
            handle.list.dragIndex = handle.index
            handle.list.dragY = mapToItem(handle.list.contentItem, 0, mouse.y).y
        }
        onPositionChanged: mouse => {
            if (handle.list.dragIndex === handle.index)
                handle.list.dragY = mapToItem(handle.list.contentItem, 0, mouse.y).y
        }
        onReleased: if (handle.list.dragIndex === handle.index) handle.list.drop()
        onCanceled: handle.list.dragIndex = -1
    }
}
