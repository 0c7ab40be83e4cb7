import QtQuick
import QtQuick.Controls.Material
import Lumeri.Kit
import Lumeri.Profiles

// One profile's custom rules: marked where their target or sub-rule is unknown, selected for
// deletion, moved by a long press, and built or changed in a sheet with its own pages.
CommonScaffold {
    id: page
    objectName: "customRulesView"

    property string profileId
    readonly property CustomRulesState list: CustomRulesState { profileId: page.profileId }
    readonly property bool selecting: list.selection.length > 0

    title: L10n.rule
    actions: [deleteButton, mainButton]
    property Item deleteButton: IconButton {
        objectName: "customRulesDelete"
        visible: page.selecting
        variant: IconButton.Tonal
        iconName: "delete"
        toolTip: L10n.delete
        onClicked: page.list.deleteSelected()
    }
    property Item mainButton: Loader {
        sourceComponent: page.selecting ? selectAllButton : addButton
    }
    Component {
        id: selectAllButton
        FilledButton {
            objectName: "customRulesSelectAll"
            text: L10n.selectAll
            onClicked: page.list.selectAll()
        }
    }
    Component {
        id: addButton
        TonalButton {
            objectName: "customRulesAdd"
            text: L10n.add
            onClicked: page.openSheet("")
        }
    }

    function openSheet(ruleId) {
        const draftState = sheetState.createObject(null, {entryId: ruleId})
        draftState.profileId = page.profileId
        Navigator.showSheet(page, sheetComponent, {draftState: draftState},
                            {maxWidth: 400, isScrollControlled: true, guarded: true}).then(() => draftState.destroy())
    }
    Component { id: sheetState; RuleSheetState {} }
    Component {
        id: sheetComponent
        NestedSheet {
            firstPage: Component { EditCustomRuleView {} }
        }
    }

    NullStatus {
        objectName: "customRulesEmpty"
        anchors.fill: parent
        visible: page.list.count === 0
        label: L10n.ruleEmpty
        illustration: Component { DataEmptyIllustration {} }
    }
    ReorderList {
        id: rules
        objectName: "customRulesList"
        anchors.fill: parent
        visible: page.list.count > 0
        leftMargin: 16
        rightMargin: 16
        topMargin: 12
        bottomMargin: 24
        model: page.list.model
        ScrollBar.vertical: CommonScrollBar {}
        onMoved: (from, to) => page.list.move(from, to)

        delegate: Item {
            id: slot
            required property string ruleId
            required property string ruleAction
            required property string matchText
            required property string destination
            required property int verdict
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
                RuleRow {
                    id: row
                    objectName: "customRule_" + slot.index
                    width: slot.width
                    height: slot.height
                    ItemPosition.position: KitLayout.itemPosition(slot.index, rules.count)
                    ruleAction: slot.ruleAction
                    matchText: slot.matchText
                    destination: slot.destination
                    verdict: slot.verdict
                    isSelected: slot.isSelected
                    selectionMode: page.selecting
                    onSelected: page.list.toggleSelected(slot.ruleId)
                    onOpened: page.openSheet(slot.ruleId)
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
}
