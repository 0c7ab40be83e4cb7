import QtQuick
import QtQuick.Controls.Material
import Lumeri.Kit
import Lumeri.Profiles

// One profile's custom proxy groups: tapped to edit, added, moved by their handles. Adding and
// editing happen in a sheet with its own pages; nothing is stored before its Save.
CommonScaffold {
    id: page
    objectName: "customProxyGroupsView"

    property string profileId
    readonly property CustomGroupsState list: CustomGroupsState { profileId: page.profileId }

    title: L10n.proxyGroup
    actions: [
        FilledButton {
            objectName: "proxyGroupsAdd"
            text: L10n.add
            onClicked: page.openSheet("")
        }
    ]

    function openSheet(groupId) {
        const draftState = sheetState.createObject(null, {entryId: groupId})
        draftState.profileId = page.profileId
        Navigator.showSheet(page, sheetComponent, {draftState: draftState},
                            {maxWidth: 400, isScrollControlled: true, guarded: true}).then(() => draftState.destroy())
    }
    Component { id: sheetState; ProxyGroupSheetState {} }
    Component {
        id: sheetComponent
        NestedSheet {
            firstPage: Component { EditProxyGroupView {} }
        }
    }

    NullStatus {
        objectName: "proxyGroupsEmpty"
        anchors.fill: parent
        visible: page.list.count === 0
        label: L10n.proxyGroupEmpty
        illustration: Component { DataEmptyIllustration {} }
    }
    ReorderList {
        id: groups
        objectName: "proxyGroupsList"
        anchors.fill: parent
        visible: page.list.count > 0
        leftMargin: 16
        rightMargin: 16
        topMargin: 8
        bottomMargin: 24
        model: page.list.model
        ScrollBar.vertical: CommonScrollBar {}
        onMoved: (from, to) => page.list.move(from, to)

        delegate: Item {
            id: slot
            required property string groupId
            required property string name
            required property string type
            required property string icon
            required property bool valid
            required property int index
            readonly property bool dragged: groups.dragIndex === index
            width: groups.width - 32
            height: Theme.measure.bodyLargeHeight + Theme.measure.bodyMediumHeight + 16
            z: dragged ? 10 : 0
            ProxyDecorator {
                width: slot.width
                height: slot.height
                y: slot.dragged ? groups.dragY - slot.y - slot.height / 2 : 0
                lift: slot.dragged ? 1 : 0
                KitStyle.dragProxy: slot.dragged
                DecorationListItem {
                    objectName: "proxyGroup_" + slot.name
                    width: slot.width
                    height: slot.height
                    ItemPosition.position: KitLayout.itemPosition(slot.index, groups.count)
                    isError: !slot.valid
                    pressable: true
                    leading: CommonTargetIcon {
                        width: 32
                        height: 32
                        icon: slot.icon
                    }
                    titleItem: TooltipText {
                        textFormat: Text.PlainText
                        width: parent ? parent.width : 0
                        text: slot.name
                        font: Theme.bodyLarge
                        color: Theme.onSurface
                        maximumLineCount: 1
                    }
                    subtitle: slot.type
                    trailing: Row {
                        spacing: 4
                        InfoMessageButton {
                            visible: !slot.valid
                            anchors.verticalCenter: parent.verticalCenter
                            message: L10n.proxyGroupDetectedAbnormal
                        }
                        DragHandle {
                            anchors.verticalCenter: parent.verticalCenter
                            list: groups
                            index: slot.index
                        }
                    }
                    onActivated: page.openSheet(slot.groupId)
                }
            }
        }
    }
}
