pragma ComponentBehavior: Bound

import QtQuick
import Lumeri.Kit
import Lumeri.Profiles
import Lumeri.Settings

// The global added rules, which every profile with the standard overwrite puts before its own:
// add or edit one in the rule dialog (a new rule comes first), select and delete after asking,
// and reorder by a long press and drag. Back first clears a selection.
SettingsPage {
    id: page
    objectName: "addedRulesView"
    title: L10n.addedRules
    readonly property AddedRulesState state: AddedRulesState {}

    function addOrEdit(rule) {
        Navigator.showDialog(page, ruleDialog,
                             {rule: rule ?? null})
            .then(result => {
                if (result)
                    page.state.put(result)
            })
    }

    CommonPopScope {
        popDecision: () => {
            if (!page.state.selecting)
                return true
            page.state.clearSelection()
            return false
        }
    }

    actions: [
        IconButton {
            objectName: "rulesDelete"
            visible: page.state.selecting
            variant: IconButton.Tonal
            iconName: "delete"
            toolTip: L10n.delete
            onClicked: page.state.deleteSelected()
        },
        FilledButton {
            objectName: "rulesSelectAll"
            visible: page.state.selecting
            text: L10n.selectAll
            onClicked: page.state.selectAll()
        },
        TonalButton {
            objectName: "rulesAdd"
            visible: !page.state.selecting
            text: L10n.add
            onClicked: page.addOrEdit(null)
        }
    ]

    EmptyIllustrations { id: illustrations }
    NullStatus {
        objectName: "rulesEmpty"
        visible: page.state.rules.length === 0
        width: parent.width
        height: page.height - 120
        label: L10n.localeName, L10n.nullTip(L10n.rule)
        illustration: illustrations.ruleList
    }
    Item {
        id: listBox
        visible: page.state.rules.length > 0
        width: parent.width
        height: rows.height + 32
        property int dragIndex: -1
        property real dragY: 0

        Column {
            id: rows
            x: 16
            y: 16
            width: parent.width - 32
            Repeater {
                id: repeater
                model: page.state.rules
                Item {
                    id: slot
                    required property var modelData
                    required property int index
                    readonly property bool dragged: listBox.dragIndex === index
                    width: rows.width
                    height: row.itemHeight
                    z: dragged ? 10 : 0
                    ProxyDecorator {
                        width: parent.width
                        height: parent.height
                        y: slot.dragged ? listBox.dragY - slot.y - height / 2 : 0
                        lift: slot.dragged ? 1 : 0
                        KitStyle.dragProxy: slot.dragged
                        RuleItem {
                            id: row
                            objectName: "ruleRow" + slot.index
                            width: slot.width
                            height: slot.height
                            ItemPosition.position: KitLayout.itemPosition(slot.index, repeater.count)
                            rule: slot.modelData
                            isSelected: page.state.selected.indexOf(slot.modelData.id) >= 0
                            selectionMode: page.state.selecting
                            allowMatch: true
                            onSelected: page.state.toggle(slot.modelData.id)
                            onEditRequested: r => page.addOrEdit(r)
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
            page.state.order(from, to)
        }
    }

    Component {
        id: ruleDialog
        AddOrEditRuleDialog {}
    }
}
