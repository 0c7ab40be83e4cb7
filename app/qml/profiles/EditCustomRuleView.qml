pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Controls.Material
import Lumeri.Kit
import Lumeri.Profiles

// The form of one custom rule: its kind, its content or rule set, its target or sub-rule, the
// two parameters where the kind takes them, and Delete for a stored rule. The choices open pages
// of the same sheet; the check saves the rule and closes the sheet.
AdaptiveSheetScaffold {
    id: view
    objectName: "editCustomRuleView"

    property RuleSheetState draftState
    readonly property var draft: draftState.draft
    readonly property string kind: draft.ruleAction ?? "DOMAIN"

    title: draftState.isNew ? L10n.addRule : L10n.editRule
    actions: [{iconName: "check", label: L10n.save, onPressed: () => view.handleSave()}]
    implicitHeight: bottomSheet ? Math.min(Window.height * 0.6, form.height + 120) : 0

    function handleSave() {
        if (view.draftState.save())
            view.safeNestedPop(undefined)
    }
    function choose(properties, apply) {
        Navigator.push(view, choicePage, properties).then(value => {
            if (typeof value === "string")
                apply(value)
        })
    }
    function chooseKind() {
        choose({title: L10n.proxyType, current: view.kind,
                sections: [{rows: view.draftState.kinds}]}, v => view.draftState.setKind(v))
    }
    function chooseTarget() {
        choose({title: L10n.splitStrategy, current: view.draft.ruleTarget ?? "",
                sections: [{title: L10n.basicStrategy, rows: view.draftState.baseTargets, alwaysTitled: true},
                           {title: L10n.ruleTarget, rows: view.draftState.groupTargets, alwaysTitled: true},
                           {title: L10n.proxies, rows: view.draftState.proxyTargets, alwaysTitled: true,
                            emptyText: L10n.noProxies}]},
               v => view.draftState.setTarget(v))
    }
    function chooseRuleProvider() {
        choose({title: L10n.ruleSet, current: view.draft.ruleProvider ?? "",
                emptyText: L10n.proxyProvidersEmpty,
                sections: [{rows: view.draftState.ruleProviders.map(n => ({name: n}))}]},
               v => view.draftState.setRuleProvider(v))
    }
    function chooseSubRule() {
        choose({title: L10n.subRule, current: view.draft.subRule ?? "",
                emptyText: L10n.subRuleEmpty,
                sections: [{rows: view.draftState.subRules.map(n => ({name: n}))}]},
               v => view.draftState.setSubRule(v))
    }
    Component { id: choicePage; ChoicePage {} }
    Component {
        id: targetInfo
        InfoMessageButton {
            iconSize: Theme.ap(16)
            message: L10n.invalidPolicy(view.draft.ruleTarget ?? "")
        }
    }

    Flickable {
        id: flick
        anchors.fill: parent
        contentHeight: form.height + 20
        boundsBehavior: Flickable.StopAtBounds
        clip: true
        Column {
            id: form
            x: 16
            width: flick.width - 32
            topPadding: view.SheetProvider.topPadding

            SectionV3 {
                width: parent.width
                title: L10n.basicInfo
                SheetValueRow {
                    objectName: "ruleKindRow"
                    width: parent.width
                    title: L10n.proxyType
                    value: view.kind
                    onActivated: view.chooseKind()
                }
                SheetValueRow {
                    objectName: "ruleSetRow"
                    visible: view.kind === "RULE_SET"
                    width: parent.width
                    title: L10n.ruleSet
                    value: view.draft.ruleProvider ?? ""
                    placeholder: L10n.selectRuleSet
                    onActivated: view.chooseRuleProvider()
                }
                SheetTextRow {
                    objectName: "ruleContent"
                    visible: view.kind !== "RULE_SET" && view.kind !== "MATCH"
                    width: parent.width
                    title: L10n.content
                    hint: L10n.inputRuleContent
                    maxLength: 1024
                    initialText: view.draft.content ?? ""
                    onEdited: text => view.draftState.setContent(text)
                }
                SheetValueRow {
                    objectName: "ruleSubRuleRow"
                    visible: view.kind === "SUB_RULE"
                    width: parent.width
                    title: L10n.subRule
                    value: view.draft.subRule ?? ""
                    placeholder: L10n.selectSubRule
                    onActivated: view.chooseSubRule()
                }
                SheetValueRow {
                    objectName: "ruleTargetRow"
                    visible: view.kind !== "SUB_RULE"
                    width: parent.width
                    title: L10n.splitStrategy
                    value: view.draft.ruleTarget ?? ""
                    placeholder: L10n.selectSplitStrategy
                    isError: !view.draftState.targetValid
                    valueColor: view.draftState.targetValid ? Theme.onSurfaceVariant : Theme.error
                    marker: view.draftState.targetValid ? null : targetInfo.createObject(null) as Item
                    onActivated: view.chooseTarget()
                }
            }
            SectionV3 {
                width: parent.width
                title: L10n.additionalParameters
                SheetSwitchRow {
                    objectName: "ruleNoResolve"
                    visible: view.draft.hasParams === true
                    width: parent.width
                    title: L10n.noResolveHostname
                    on: view.draft.noResolve === true
                    onSwitched: view.draftState.toggleNoResolve()
                }
                SheetSwitchRow {
                    objectName: "ruleSrc"
                    visible: view.draft.hasParams === true
                    width: parent.width
                    title: L10n.matchSourceIp
                    on: view.draft.src === true
                    onSwitched: view.draftState.toggleSrc()
                }
            }
            SectionV3 {
                width: parent.width
                title: L10n.action
                DecorationListItem {
                    objectName: "ruleDelete"
                    visible: !view.draftState.isNew
                    width: parent.width
                    pressable: true
                    titleItem: Text {
                        text: L10n.delete
                        font: Theme.bodyLarge
                        color: Theme.error
                    }
                    onActivated: view.draftState.deleteRule()
                }
            }
        }
    }
}
