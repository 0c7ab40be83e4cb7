import QtQuick
import Lumeri.Kit

// Wraps the floating copy of a row dragged in a reorderable list: marks it as a drag proxy
// (KitStyle.dragProxy, which the grouped-card row reads to draw itself lifted) and scales it by
// 1 + 0.02 × the eased lift (0 to 1).
Item {
    id: root

    property real lift: 0
    default property alias content: holder.data

    implicitWidth: holder.childrenRect.width
    implicitHeight: holder.childrenRect.height
    KitStyle.dragProxy: true

    Item {
        id: holder
        anchors.fill: parent
        scale: 1 + 0.02 * Curves.easeInOutAt(root.lift)
    }
}
