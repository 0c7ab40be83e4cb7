pragma ComponentBehavior: Bound
import QtQuick
import Lumeri.Kit

// A titled run of rows: the header (its top 8 instead of 24 for the first section of a page)
// and the rows, with dividers between neighbours when separated. No rows: no header either.
Column {
    id: section

    property string title
    property bool isFirst: false
    property bool separated: true
    default property alias items: rows.data
    readonly property var shown: Navigator.shownRows(rows)
    readonly property int count: shown.length

    ListHeader {
        objectName: "sectionHeader"
        visible: section.title.length > 0 && section.count > 0
        width: parent.width
        title: section.title
        topPadding: section.isFirst ? Theme.ap(8) : Theme.mAp(24)
    }
    Item {
        width: parent.width
        height: rows.height
        Column {
            id: rows
            width: parent.width
        }
        // Dividers over the joins.
        Repeater {
            model: section.separated ? Math.max(0, section.count - 1) : 0
            Rectangle {
                required property int index
                readonly property Item above: section.shown[index] || null
                objectName: "sectionDivider"
                y: above ? above.y + above.height : 0
                width: rows.width
                height: 1
                color: Theme.outlineVariant
            }
        }
    }
}
