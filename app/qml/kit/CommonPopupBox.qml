pragma ComponentBehavior: Bound
import QtQuick
import Lumeri.Kit

// The anchor of a popup menu: it shows its content (usually an icon button that calls open())
// and opens `popup` as a layer of the nearest page stack, its right edge at the anchor's left
// edge plus 48, its top 8 above the anchor's, kept 16 from the right and bottom edges. A tap
// outside or Escape closes it; it follows the anchor while it is open.
Item {
    id: box

    property Component popup
    default property alias content: holder.data
    readonly property bool isOpen: openRoute !== null
    property StackRoute openRoute: null

    implicitWidth: holder.childrenRect.width
    implicitHeight: holder.childrenRect.height

    function open(offset) {
        const stack = Navigator.stackOf(box)
        if (!stack || !popup || isOpen)
            return
        const shift = offset || Qt.point(0, 0)
        stack.pushLayer(frame, {anchorItem: box, stackItem: stack, shift: shift}, {
            barrierColor: "transparent",
            enterDuration: 250,
            exitDuration: 250
        }).then(() => box.openRoute = null)
        openRoute = stack.currentRoute
    }

    function close() {
        if (openRoute)
            openRoute.close(undefined)
    }

    Item {
        id: holder
        anchors.fill: parent
    }

    Component {
        id: frame
        Item {
            id: frameItem
            property StackRoute route
            property Item anchorItem
            property Item stackItem
            property point shift
            anchors.fill: parent

            // The anchor's place, again whenever the anchor or the stack moves or resizes.
            readonly property point anchorPoint: {
                void (anchorItem.x + anchorItem.y + anchorItem.width + anchorItem.height
                      + stackItem.width + stackItem.height)
                const p = anchorItem.mapToItem(stackItem, 0, 0)
                return Qt.point(p.x + shift.x + 48, p.y + shift.y - 8)
            }
            readonly property real value: route ? KitLayout.popupValue(route.progress) : 1

            Loader {
                id: menu
                objectName: "popupMenu"
                sourceComponent: box.popup
                readonly property point place: KitLayout.popupPosition(
                    frameItem.width, frameItem.height, width, height,
                    frameItem.anchorPoint.x, frameItem.anchorPoint.y)
                x: place.x
                y: place.y - (1 - frameItem.value) * 0.02 * height
                opacity: Math.min(1, Math.max(0, frameItem.value))
                scale: Math.max(0, frameItem.value)
                transformOrigin: Item.TopRight
                onLoaded: item.route = Qt.binding(() => frameItem.route)
            }
        }
    }
}
