pragma ComponentBehavior: Bound
import QtQuick
import Lumeri.Kit

// A titled block of rows rounded 18 at its outer corners, each row on a filled card with 4 px
// inner corners and 2 px gaps between them. No rows: no header either.
Column {
    id: section

    property string title
    default property alias items: rows.data
    readonly property var shown: Navigator.shownRows(rows)
    readonly property int count: shown.length

    ListHeader {
        visible: section.count > 0
        width: parent.width
        title: section.title
    }
    Item {
        width: parent.width
        height: rows.height
        CommonCardStyle {
            id: style
            filled: true
            mobile: Theme.isMobileLayout(Window.width)
        }
        Repeater {
            model: section.count
            CornerRectangle {
                required property int index
                readonly property Item row: section.shown[index] || null
                objectName: "sectionCard"
                y: row ? row.y : 0
                width: rows.width
                height: row ? row.height : 0
                topRadius: index === 0 ? 18 : 4
                bottomRadius: index === section.count - 1 ? 18 : 4
                color: style.background
            }
        }
        Column {
            id: rows
            width: parent.width
            spacing: 2
        }
    }
}
