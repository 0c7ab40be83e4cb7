import QtQuick
import Lumeri.Kit

// A titled group of grouped-card rows: each row learns its place (start, end, or startAndEnd
// for a single row; middle rows none) through ItemPosition. No rows: no header either.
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
    Column {
        id: rows
        width: parent.width
        onVisibleChildrenChanged: section.place()
    }
    function place() {
        const shown = Navigator.shownRows(rows)
        for (let i = 0; i < shown.length; ++i)
            KitLayout.setItemPosition(shown[i], KitLayout.sectionV3Position(i, shown.length))
    }
}
