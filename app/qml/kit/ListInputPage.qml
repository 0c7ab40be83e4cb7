import QtQuick
import Lumeri.Kit

// Edits a list of texts on a copy: add, edit, select (a tap toggles while selecting), delete,
// select all, reorder by a long press and drag, and reset after a question. A back request first
// clears a selection; the next one closes the page with its entries (Navigator's promise). Rows are
// keyed by position, so a stored list may repeat a text.
CommonScaffold {
    id: page

    property var items: []
    // For the map page: key and value pairs.
    property bool keyed: false
    // entry -> the row's title (and subtitle on the map page).
    property var titleBuilder: entry => entry
    property var subtitleBuilder: null
    property int maxLength: -1
    property int keyMaxLength: 512
    property int valueMaxLength: 2048
    readonly property alias model: entries

    InputListModel {
        id: entries
        keyed: page.keyed
    }

    Component.onCompleted: entries.load(page.items)

    // The entries as the page leaves them: texts, or [key, value] pairs in the page's order.
    function result() {
        return entries.result()
    }
    // Adds (row -1) or edits the entry at row, whose texts are key and value.
    function openEditor(row, key, value) {
        const editing = row >= 0
        const l10nTitle = editing ? L10n.edit : L10n.add
        let properties
        if (keyed) {
            properties = {
                title: l10nTitle,
                keyField: {label: L10n.key, value: editing ? key : "",
                           validator: text => entries.uniquenessError(text, row)},
                valueField: {label: L10n.value, value: editing ? value : ""},
                keyMaxLength: keyMaxLength, valueMaxLength: valueMaxLength
            }
        } else {
            properties = {
                title: l10nTitle,
                valueField: {label: L10n.value, value: editing ? key : "",
                             validator: text => entries.uniquenessError(text, row)},
                valueMaxLength: maxLength
            }
        }
        Navigator.showDialog(page, Navigator.kitComponent("AddDialog"), properties).then(value => {
            if (value === undefined)
                return
            const key = keyed ? value[0] : value
            const text = keyed ? value[1] : ""
            if (editing)
                entries.edit(row, key, text)
            else
                entries.add(key, text)
        })
    }

    function askReset() {
        Navigator.showDialog(page, Navigator.kitComponent("ConfirmDialog"),
                             {text: L10n.resetPageChangesTip}).then(sure => {
            if (sure === true)
                entries.reset()
        })
    }

    // Selecting: delete and select all; else reset (once something changed) and add.
    actions: entries.selecting ? [deleteButton, selectAllButton]
             : entries.changed ? [resetButton, addButton] : [addButton]
    property Item deleteButton: IconButton {
        objectName: "editorDelete"
        variant: IconButton.Tonal
        iconName: "delete"
        toolTip: L10n.delete
        onClicked: entries.deleteSelected()
    }
    property Item resetButton: IconButton {
        objectName: "editorReset"
        variant: IconButton.Tonal
        iconName: "replay"
        toolTip: L10n.reset
        onClicked: page.askReset()
    }
    property Item selectAllButton: FilledButton {
        objectName: "editorSelectAll"
        text: L10n.selectAll
        onClicked: entries.selectAll()
    }
    property Item addButton: TonalButton {
        objectName: "editorAdd"
        text: L10n.add
        onClicked: page.openEditor(-1)
    }
    KitStyle.compactFilledButtons: true
    KitStyle.compactIconButtons: true

    // Back: clear a selection first, else leave with the entries.
    CommonPopScope {
        popDecision: () => {
            if (entries.handleBack())
                Navigator.pop(page, page.result())
            return false
        }
    }

    NullStatus {
        objectName: "editorEmpty"
        anchors.fill: parent
        visible: entries.count === 0
        label: L10n.noData
        illustration: Component { DataEmptyIllustration {} }
    }

    ListView {
        id: list
        objectName: "editorList"
        anchors.fill: parent
        visible: entries.count > 0
        leftMargin: 16
        rightMargin: 16
        topMargin: 16
        bottomMargin: 80
        model: entries
        interactive: dragIndex < 0
        property int dragIndex: -1
        property real dragY: 0

        delegate: Item {
            id: slot
            required property int index
            required property string key
            required property string value
            required property bool selected
            required property int position
            readonly property bool dragged: list.dragIndex === index
            width: list.width - list.leftMargin - list.rightMargin
            height: rowLoader.height
            z: dragged ? 10 : 0

            ProxyDecorator {
                id: rowLoader
                width: parent.width
                height: row.height
                y: slot.dragged ? list.dragY - slot.y - row.height / 2 : 0
                lift: slot.dragged ? 1 : 0
                KitStyle.dragProxy: slot.dragged
                SelectedDecorationListItem {
                    id: row
                    width: slot.width
                    ItemPosition.position: slot.position
                    title: page.titleBuilder(page.keyed ? [slot.key, slot.value] : slot.key)
                    subtitle: page.subtitleBuilder ? page.subtitleBuilder([slot.key, slot.value]) : ""
                    isSelected: slot.selected
                    isSelecting: entries.selecting
                    onSelected: entries.toggle(slot.index)
                    onOpened: page.openEditor(slot.index, slot.key, slot.value)
                    // A long press picks the row up; it follows the pointer (the row keeps the
                    // press) and drops where it is let go.
                    onPressAndHold: {
                        list.dragIndex = slot.index
                        list.dragY = row.mapToItem(list.contentItem, 0, row.pressY).y
                    }
                    onPressYChanged: if (slot.dragged) list.dragY = row.mapToItem(list.contentItem, 0, row.pressY).y
                    onReleased: if (slot.dragged) list.drop()
                    onCanceled: list.dragIndex = -1
                }
            }
        }

        function drop() {
            const from = dragIndex
            dragIndex = -1
            const over = indexAt(width / 2, dragY)
            entries.move(from, over >= 0 ? over : dragY < 0 ? 0 : entries.count - 1)
        }
    }
}
