pragma ComponentBehavior: Bound

import QtQuick
import Lumeri.Kit
import Lumeri.Settings

// The excluded Wi-Fi names: add, edit (the name moves last), select, delete, and reorder by a
// long press and drag; every change is written at once.
SettingsPage {
    id: page
    objectName: "onDemandView"
    title: L10n.onDemand
    readonly property OnDemandState state: OnDemandState {}

    function openEditor(editing) {
        Navigator.showDialog(page, Navigator.kitComponent("InputDialog"), {
            title: editing.length > 0 ? L10n.editSsid : L10n.addSsid,
            value: editing, maxLength: 32, inputMethodHints: Qt.ImhNone,
            validator: text => page.state.error(text, editing)
        }).then(text => {
            if (text !== undefined)
                page.state.addOrUpdate(text, editing)
        })
    }

    ListHeader {
        width: parent.width
        title: L10n.excludeSsids
        subtitle: L10n.excludeSsidsDesc
        actions: [
            IconButton {
                objectName: "ssidDelete"
                visible: page.state.selecting
                variant: IconButton.Tonal
                iconName: "delete"
                toolTip: L10n.delete
                onClicked: page.state.deleteSelected()
            },
            TonalButton {
                objectName: "ssidAdd"
                text: page.state.selecting ? L10n.selectAll : L10n.add
                onClicked: page.state.selecting ? page.state.selectAll() : page.openEditor("")
            }
        ]
    }
    EmptyIllustrations { id: illustrations }
    NullStatus {
        objectName: "ssidsEmpty"
        visible: page.state.names.length === 0
        width: parent.width
        height: 320
        label: L10n.ssidsEmpty
        illustration: illustrations.dataList
    }
    Item {
        id: listBox
        visible: page.state.names.length > 0
        width: parent.width
        height: rows.height
        property int dragIndex: -1
        property real dragY: 0

        Column {
            id: rows
            x: 16
            width: parent.width - 32
            Repeater {
                id: repeater
                model: page.state.names
                Item {
                    id: slot
                    required property string modelData
                    required property int index
                    readonly property bool dragged: listBox.dragIndex === index
                    width: rows.width
                    height: row.height
                    z: dragged ? 10 : 0
                    ProxyDecorator {
                        width: parent.width
                        height: row.height
                        y: slot.dragged ? listBox.dragY - slot.y - row.height / 2 : 0
                        lift: slot.dragged ? 1 : 0
                        KitStyle.dragProxy: slot.dragged
                        SelectedDecorationListItem {
                            id: row
                            objectName: "ssidRow" + slot.index
                            width: slot.width
                            ItemPosition.position: repeater.count === 1 ? ItemPosition.StartAndEnd
                                : slot.index === 0 ? ItemPosition.Start
                                : slot.index === repeater.count - 1 ? ItemPosition.End
                                : ItemPosition.Middle
                            titleItem: TooltipText {
                                textFormat: Text.PlainText
                                width: parent ? parent.width : 0
                                text: slot.modelData
                                maximumLineCount: 2
                            }
                            isSelected: page.state.selected.indexOf(slot.modelData) >= 0
                            isSelecting: page.state.selecting
                            onSelected: page.state.toggle(slot.modelData)
                            onOpened: page.openEditor(slot.modelData)
                            onPressAndHold: {
                                listBox.dragIndex = slot.index
                                listBox.dragY = row.mapToItem(rows, 0, row.pressY).y
                            }
                            onPressYChanged: if (slot.dragged) listBox.dragY = row.mapToItem(rows, 0, row.pressY).y
                            onReleased: if (slot.dragged) listBox.drop()
                            onCanceled: listBox.dragIndex = -1
                        }
                    }
                }
            }
        }
        function drop() {
            const from = dragIndex
            dragIndex = -1
            const over = rows.childAt(rows.width / 2, dragY)
            let to = repeater.count - 1
            for (let i = 0; i < repeater.count; ++i) {
                if (repeater.itemAt(i) === over)
                    to = i
            }
            if (dragY < 0)
                to = 0
            page.state.reorder(from, to)
        }
    }
}
