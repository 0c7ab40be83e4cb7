pragma ComponentBehavior: Bound
import QtQuick
import Lumeri.Kit
import Lumeri.Profiles

// The standard mode's editor: the profile's added rules (added first, selected for deletion,
// reordered by a long press) and the way to the global rules switched off for it.
Column {
    id: content
    objectName: "standardContent"

    property OverwriteState overwrite
    readonly property bool selecting: overwrite.selection.length > 0
    readonly property real rowHeight: RuleRules.itemHeight(Theme.measure)

    function openGlobalRules() {
        Navigator.push(content, globalRulesPage, {overwrite: content.overwrite})
    }

    function addOrEdit(rule) {
        const properties = {targets: content.overwrite.ruleTargets}
        if (rule)
            properties.rule = rule
        Navigator.showDialog(content, ruleDialog, properties).then(result => {
            if (result)
                content.overwrite.putAddedRule(result)
        })
    }

    topPadding: 24
    spacing: 8

    InfoHeader {
        width: parent.width
        label: L10n.addedRules
        IconButton {
            objectName: "addedRulesDelete"
            visible: content.selecting
            variant: IconButton.Tonal
            iconName: "delete"
            toolTip: L10n.delete
            onClicked: content.overwrite.deleteSelected()
        }
        Item { visible: content.selecting; width: 8; height: 1 }
        FilledButton {
            objectName: "addedRulesSelectAll"
            visible: content.selecting
            text: L10n.selectAll
            onClicked: content.overwrite.selectAll()
        }
        TonalButton {
            objectName: "addedRulesAdd"
            visible: !content.selecting
            text: L10n.add
            onClicked: content.addOrEdit(null)
        }
    }

    ListView {
        id: list
        objectName: "addedRulesList"
        x: 16
        width: parent.width - 32
        height: contentHeight
        interactive: false
        model: content.overwrite.addedRules
        property int dragIndex: -1
        property real dragY: 0

        delegate: Item {
            id: slot
            required property var modelData
            required property int index
            readonly property bool dragged: list.dragIndex === index
            width: list.width
            height: content.rowHeight
            z: dragged ? 10 : 0
            ProxyDecorator {
                width: parent.width
                height: parent.height
                y: slot.dragged ? list.dragY - slot.y - height / 2 : 0
                lift: slot.dragged ? 1 : 0
                KitStyle.dragProxy: slot.dragged
                RuleItem {
                    id: row
                    width: slot.width
                    height: slot.height
                    ItemPosition.position: KitLayout.itemPosition(slot.index, list.count)
                    rule: slot.modelData
                    isSelected: content.overwrite.selection.indexOf(slot.modelData.id) >= 0
                    selectionMode: content.selecting
                    allowMatch: true
                    // A proxy or a custom group of this profile is a target like DIRECT.
                    validityCheck: r => content.overwrite.ruleTargets.indexOf(r.ruleTarget ?? "") < 0
                    onSelected: content.overwrite.toggleSelected(slot.modelData.id)
                    onEditRequested: r => content.addOrEdit(r)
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
            content.overwrite.moveAddedRule(from, over >= 0 ? over : dragY < 0 ? 0 : count - 1)
        }
    }

    Item { width: 1; height: 8 }
    MoreActionButton {
        objectName: "controlGlobalRules"
        width: parent.width
        label: L10n.controlGlobalAddedRules
        onClicked: content.openGlobalRules()
    }
    Component {
        id: globalRulesPage
        EditGlobalAddedRulesView {}
    }

    Component {
        id: ruleDialog
        AddOrEditRuleDialog {}
    }
}
