pragma ComponentBehavior: Bound
import QtQuick
import Lumeri.Kit
import Lumeri.Profiles

// Sorts the profiles: a copy of the list it opened with, rows moved by their drag handles; the
// check saves the new order, any other way out drops it.
AdaptiveSheetScaffold {
    id: sheet
    objectName: "profilesSort"

    // The cards it opened with (ProfilesPageState.profiles).
    property var profiles: []
    property ProfilesPageState page
    property var working: profiles.slice()

    function move(from, to) {
        if (from === to || from < 0 || to < 0)
            return
        const next = working.slice()
        const moved = next.splice(from, 1)[0]
        next.splice(to, 0, moved)
        working = next
    }

    function save() {
        const ids = working.map(p => p.id)
        safeNestedPop(undefined)
        page.reorder(ids)
    }

    title: L10n.profilesSort
    implicitHeight: Math.min(list.contentHeight + 120, 560)
    actions: [{iconName: "check", label: L10n.save, onPressed: () => sheet.save()}]

    ListView {
        id: list
        objectName: "profilesSortList"
        anchors.fill: parent
        leftMargin: 16
        rightMargin: 16
        topMargin: 8
        bottomMargin: 32
        clip: true
        model: sheet.working
        interactive: dragIndex < 0
        property int dragIndex: -1
        property real dragY: 0

        delegate: Item {
            id: slot
            required property var modelData
            required property int index
            readonly property bool dragged: list.dragIndex === index
            width: list.width - list.leftMargin - list.rightMargin
            height: row.height
            z: dragged ? 10 : 0

            ProxyDecorator {
                width: parent.width
                height: row.height
                y: slot.dragged ? list.dragY - slot.y - row.height / 2 : 0
                lift: slot.dragged ? 1 : 0
                KitStyle.dragProxy: slot.dragged
                DecorationListItem {
                    id: row
                    width: slot.width
                    ItemPosition.position: KitLayout.itemPosition(slot.index, list.count)
                    title: slot.modelData.label
                    trailing: Icon {
                        objectName: "dragHandle"
                        name: "drag_handle"
                        size: 24
                        color: Theme.onSurfaceVariant
                        MouseArea {
                            anchors.fill: parent
                            anchors.margins: -8
                            pressAndHoldInterval: 300
                            onPressAndHold: mouse => {
                                list.dragIndex = slot.index
                                list.dragY = mapToItem(list.contentItem, 0, mouse.y).y
                            }
                            onPositionChanged: mouse => {
                                if (slot.dragged)
                                    list.dragY = mapToItem(list.contentItem, 0, mouse.y).y
                            }
                            onReleased: if (slot.dragged) list.drop()
                            onCanceled: list.dragIndex = -1
                        }
                    }
                }
            }
        }

        function drop() {
            const from = dragIndex
            dragIndex = -1
            const over = indexAt(width / 2, dragY)
            sheet.move(from, over >= 0 ? over : dragY < 0 ? 0 : count - 1)
        }
    }
}
