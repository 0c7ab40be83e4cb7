import QtQuick
import QtTest
import Lumeri.Kit
import Lumeri.Profiles

// Fails on any warning it logs.
TestCase {
    id: test
    name: "RuleDialog"
    width: 800
    height: 600
    visible: true
    when: windowShown

    function init() {
        failOnWarning(/.?/)
    }

    Component {
        id: stackComponent
        PageStack {
            anchors.fill: parent
            initialPage: Item {}
        }
    }
    Component {
        id: dialogComponent
        AddOrEditRuleDialog {}
    }
    Component {
        id: rowComponent
        RuleItem {
            width: 400
        }
    }

    function open(properties) {
        const stack = createTemporaryObject(stackComponent, test)
        let result = "pending"
        Navigator.showDialog(stack.currentPage, dialogComponent, properties).then(v => result = v)
        tryVerify(() => stack.currentRoute.kind === "layer")
        tryCompare(stack.currentRoute, "progress", 1)
        const dialog = findChild(stack, "ruleDialog")
        verify(dialog)
        return {stack: stack, dialog: dialog, result: () => result}
    }

    function test_newRuleNeedsContentAndKeepsHiddenFlags() {
        const o = open({})
        compare(o.dialog.title, "Add rule")
        compare(o.dialog.keyword, "DOMAIN")
        compare(o.dialog.targetField.editText, "DIRECT")
        verify(!findChild(o.dialog, "ruleParams").visible)
        o.dialog.submit()
        compare(o.dialog.contentError, "Content cannot be empty")
        compare(o.result(), "pending")

        o.dialog.keyword = "GEOIP"
        verify(findChild(o.dialog, "ruleParams").visible)
        mouseClick(findChild(o.dialog, "ruleParam_noResolve"))
        verify(o.dialog.noResolve)
        o.dialog.keyword = "DOMAIN"
        verify(!findChild(o.dialog, "ruleParams").visible)
        o.dialog.contentField.text = "example.com"
        o.dialog.targetField.editText = ""
        o.dialog.submit()
        compare(o.dialog.targetError, "Rule target cannot be empty")
        o.dialog.targetField.editText = "My group"
        o.dialog.submit()
        tryVerify(() => o.result() !== "pending")
        const rule = o.result()
        compare(rule.rawValue, "DOMAIN,example.com,My group")
        verify(rule.noResolve)
        verify(rule.order === undefined)
    }

    function test_editKeepsIdAndOrder() {
        const edited = RuleRules.submit(null, "GEOIP", "CN", "REJECT", true, false)
        edited.order = "a3"
        const o = open({rule: edited})
        compare(o.dialog.title, "Edit rule")
        compare(o.dialog.keyword, "GEOIP")
        compare(o.dialog.contentField.text, "CN")
        verify(o.dialog.src)
        o.dialog.contentField.text = "JP"
        o.dialog.submit()
        tryVerify(() => o.result() !== "pending")
        compare(o.result().id, edited.id)
        compare(o.result().order, "a3")
        compare(o.result().rawValue, "GEOIP,JP,REJECT,src")
    }

    function test_rowVerdicts_data() {
        return [
            {tag: "direct", target: "direct", allow: true, info: false},
            {tag: "match allowed", target: "match", allow: true, info: false},
            {tag: "match refused", target: "MATCH", allow: false, info: true},
            {tag: "named", target: "Proxy", allow: true, info: true},
        ]
    }

    function test_rowVerdicts(data) {
        const rule = RuleRules.submit(null, "DOMAIN", "a.com", data.target, false, false)
        const row = createTemporaryObject(rowComponent, test, {rule: rule, allowMatch: data.allow})
        compare(findChild(row, "ruleInfo").visible, data.info)
        compare(row.isError, data.info)
        compare(findChild(row, "ruleTarget").text, data.target)
    }

    function test_rowTapEditsOrSelects() {
        const rule = RuleRules.submit(null, "DOMAIN", "a.com", "DIRECT", false, false)
        const row = createTemporaryObject(rowComponent, test, {rule: rule})
        const edits = createTemporaryObject(signalSpyComponent, test, {target: row, signalName: "editRequested"})
        const selects = createTemporaryObject(signalSpyComponent, test, {target: row, signalName: "selected"})
        mouseClick(row, 40, row.height / 2)
        compare(edits.count, 1)
        row.selectionMode = true
        mouseClick(row, 40, row.height / 2)
        compare(selects.count, 1)
        compare(edits.count, 1)
    }

    Component { id: ruleSheetState; RuleSheetState {} }
    Component {
        id: ruleSheet
        NestedSheet {
            firstPage: Component { EditCustomRuleView {} }
        }
    }

    // A profile without proxies: the target picker's Proxies heading says there are none rather
    // than standing over nothing.
    function test_targetPickerSaysWhenTheProfileHasNoProxies() {
        const stack = createTemporaryObject(stackComponent, test)
        const state = createTemporaryObject(ruleSheetState, test)
        Navigator.showSheet(stack.currentPage, ruleSheet, {draftState: state},
                            {maxWidth: 400, isScrollControlled: true})
        tryVerify(() => findChild(stack, "editCustomRuleView") !== null)
        findChild(stack, "editCustomRuleView").chooseTarget()
        tryVerify(() => findChild(stack, "choicePage") !== null)
        const page = findChild(stack, "choicePage")
        // DIRECT and REJECT, the custom groups (none), the proxies (none).
        const proxies = findChild(page, "choiceSectionEmpty2")
        verify(proxies)
        tryVerify(() => proxies.visible)
        compare(proxies.text, L10n.noProxies)
        verify(!findChild(page, "choiceSectionEmpty0").visible)
    }

    // The override editor hands its own targets: the profile's proxies and custom groups too.
    function test_dialogOffersTheTargetsItIsGiven() {
        const o = open({targets: ["DIRECT", "REJECT", "HK 01", "My group", "MATCH"]})
        compare(o.dialog.targetField.count, 5)
        compare(o.dialog.targetField.textAt(2), "HK 01")
        compare(o.dialog.targetField.textAt(3), "My group")
    }

    // A screen reader meets the rule's row and its check box by the rule, and a global rule's
    // row and switch by its text.
    function test_rowsAreNamed() {
        const rule = RuleRules.submit(null, "DOMAIN", "a.com", "DIRECT", false, false)
        const row = createTemporaryObject(rowComponent, test, {rule: rule})
        compare(row.Accessible.name, "DOMAIN,a.com,DIRECT")
        compare(findChild(row, "rowCheck").Accessible.name, "DOMAIN,a.com,DIRECT")
        const status = createTemporaryObject(statusComponent, test, {rule: rule})
        compare(status.Accessible.name, rule.rawValue)
        compare(findChild(status, "ruleSwitch").Accessible.name, rule.rawValue)
    }

    Component {
        id: statusComponent
        RuleStatusItem {
            width: 400
        }
    }

    Component {
        id: signalSpyComponent
        SignalSpy {}
    }
}
