pragma ComponentBehavior: Bound

import QtQuick
import QtQuick.Controls.Material
import Lumeri.Kit
import Lumeri.Profiles
import Lumeri.Settings

// The global added rules, which every profile with the standard overwrite puts before its own:
// add or edit one in the rule dialog (a new rule comes first), select and delete after asking,
// and reorder by a long press and drag. Back first clears a selection. The list makes only the
// rows in view, each reading its own rule, so thousands of rules open at once.
CommonScaffold {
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
        anchors.fill: parent
        visible: page.state.count === 0
        label: L10n.localeName, L10n.nullTip(L10n.rule)
        illustration: illustrations.ruleList
    }
    ReorderList {
        id: rules
        objectName: "addedRulesList"
        anchors.fill: parent
        visible: page.state.count > 0
        leftMargin: 16
        rightMargin: 16
        topMargin: 16
        bottomMargin: 16
        model: page.state.model
        ScrollBar.vertical: CommonScrollBar {}
        onMoved: (from, to) => page.state.order(from, to)

        delegate: Item {
            id: slot
            required property var item
            required property bool isSelected
            required property int index
            readonly property bool dragged: rules.dragIndex === index
            width: rules.width - 32
            height: RuleRules.itemHeight(Theme.measure)
            z: dragged ? 10 : 0
            ProxyDecorator {
                width: slot.width
                height: slot.height
                y: slot.dragged ? rules.dragY - slot.y - slot.height / 2 : 0
                lift: slot.dragged ? 1 : 0
                KitStyle.dragProxy: slot.dragged
                RuleItem {
                    id: row
                    objectName: "ruleRow" + slot.index
                    width: slot.width
                    height: slot.height
                    ItemPosition.position: KitLayout.itemPosition(slot.index, rules.count)
                    rule: slot.item
                    isSelected: slot.isSelected
                    selectionMode: page.state.selecting
                    allowMatch: true
                    onSelected: page.state.toggle(slot.item.id)
                    onEditRequested: r => page.addOrEdit(r)
                    onPressAndHold: {
                        rules.dragIndex = slot.index
                        rules.dragY = row.mapToItem(rules.contentItem, 0, row.pressY).y
                    }
                    onPressYChanged: if (slot.dragged) rules.dragY = row.mapToItem(rules.contentItem, 0, row.pressY).y
                    onReleased: if (slot.dragged) rules.drop()
                    onCanceled: rules.dragIndex = -1
                }
            }
        }
    }

    Component {
        id: ruleDialog
        AddOrEditRuleDialog {}
    }
}
