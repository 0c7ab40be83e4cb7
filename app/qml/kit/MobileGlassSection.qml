pragma ComponentBehavior: Bound
import QtQuick
import Lumeri.Kit

// Rows of the mobile look in one glass card, with an inset divider between two rows.
MobileGlassCard {
    id: section

    default property alias rows: column.data
    readonly property int dividerCount: dividers.count

    radius: 25
    marginLeft: 20
    marginRight: 20
    marginBottom: 18

    content: Item {
        implicitWidth: column.implicitWidth
        implicitHeight: column.implicitHeight

        Column {
            id: column
            width: section.availableWidth
        }
        Repeater {
            // The rows laid out: a Repeater among them has no height.
            readonly property var laidOut: {
                const rows = []
                for (let i = 0; i < column.visibleChildren.length; ++i) {
                    if (column.visibleChildren[i].height > 0)
                        rows.push(column.visibleChildren[i])
                }
                return rows
            }
            id: dividers
            model: Math.max(0, laidOut.length - 1)
            delegate: Rectangle {
                required property int index
                readonly property Item row: dividers.laidOut[index]
                x: 68
                y: row ? row.y + row.height - 0.5 : 0
                width: Math.max(0, section.availableWidth - 68 - 20)
                height: 1
                color: Theme.dark ? Theme.alpha("white", 0.10) : Theme.alpha("white", 0.72)
            }
        }
    }
}
