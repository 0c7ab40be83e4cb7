pragma ComponentBehavior: Bound
import QtQuick
import Lumeri.Kit

// A row of app-bar actions: `space` between them (4 by default) and 8 after the last, also when
// there are none. With glass (the narrow look) each action sits in a 46 × 46 glass card, 10
// apart, with 20 after the last; a wider action (a text button) gets a card 7 wider on each side
// instead of spilling out of its square. The items are shown where they are given, not copied.
Row {
    id: row

    property var items: []
    property real space: 4
    property bool glass: false

    // Each cell carries the gap before it, so that a hidden action takes no slot and leaves no
    // gap. The cell itself is never hidden: its action's visible would then read false for good.
    readonly property real gap: glass ? 10 : space

    rightPadding: glass ? 20 : 8

    Repeater {
        model: row.items
        Item {
            id: cell
            required property Item modelData
            required property int index
            anchors.verticalCenter: parent ? parent.verticalCenter : undefined
            // The row's look is copied into the cell once and when it changes, so that the
            // bindings an action's teardown re-runs read only the cell: the row may then be half
            // destroyed, which the compiled bindings do not take for null.
            readonly property bool glass: row.glass
            readonly property real gap: row.gap
            readonly property bool shown: modelData ? modelData.visible : false
            readonly property real actionWidth: modelData ? modelData.width : 0
            readonly property real slotWidth: glass ? (actionWidth > 46 ? actionWidth + 14 : 46) : actionWidth
            width: shown ? slotWidth + (index > 0 ? gap : 0) : 0
            height: glass ? 46 : modelData ? modelData.height : 0

            Item {
                id: slot
                anchors.right: parent.right
                width: cell.slotWidth
                height: parent.height

                MobileGlassCard {
                    visible: cell.glass && cell.shown
                    anchors.fill: parent
                    radius: 15
                    padding: 0
                }
            }
            Component.onCompleted: {
                modelData.parent = slot
                modelData.anchors.centerIn = slot
            }
        }
    }
}
