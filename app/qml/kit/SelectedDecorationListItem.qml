import QtQuick
import Lumeri.Kit

// A grouped-card row that can be selected: a trailing round check box toggles it; while the page
// is selecting, a tap anywhere on the row toggles it too, otherwise a tap is `activated`.
DecorationListItem {
    id: row

    property bool isSelecting: false
    signal selected()
    signal opened()

    leftPadding: 16
    rightPadding: 0
    pressable: true
    onActivated: isSelecting ? row.selected() : row.opened()
    trailing: CommonCheckBox {
        objectName: "rowCheck"
        // Named by its row: a screen reader meets it apart from the row's title.
        Accessible.name: row.title
        value: row.isSelected
        onChanged: row.selected()
    }
}
