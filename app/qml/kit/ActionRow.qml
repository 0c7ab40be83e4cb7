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

    spacing: glass ? 10 : space
    rightPadding: glass ? 20 : 8

    Repeater {
        model: row.items
        Item {
            id: cell
            required property Item modelData
            anchors.verticalCenter: parent ? parent.verticalCenter : undefined
            readonly property real actionWidth: modelData ? modelData.width : 0
            width: row && row.glass ? (actionWidth > 46 ? actionWidth + 14 : 46) : actionWidth
            height: row && row.glass ? 46 : modelData ? modelData.height : 0

            MobileGlassCard {
                visible: row !== null && row.glass
                anchors.fill: parent
                radius: 15
                padding: 0
            }
            Component.onCompleted: {
                modelData.parent = cell
                modelData.anchors.centerIn = cell
            }
        }
    }
}
