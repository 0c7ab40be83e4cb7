import QtQuick
import QtQuick.Window
import QtTest
import Lumeri.Kit
import Lumeri.State
import Lumeri.Settings

// The backup, resources, about, added rules and scripts pages offscreen: their main flows as a
// user meets them. Nothing leaves the machine: the WebDAV address is a local port that refuses.
TestCase {
    id: test
    name: "BackupAndToolPages"
    visible: true
    when: windowShown
    width: 800
    height: 700

    SettingField { id: strategy; key: "app.restoreStrategy" }
    SettingField { id: developerMode; key: "app.developerMode" }
    SettingField { id: interval; key: "core.geoUpdateInterval" }

    Component {
        id: windowComponent
        Window {
            property alias stack: stack
            visible: true
            height: 700
            PageStack {
                id: stack
                anchors.fill: parent
                initialPage: Item {}
            }
        }
    }

    function init() {
        failOnWarning(/.?/)
        SettingsEnvironment.hostedMode = false
    }
    function open(page) {
        const window = createTemporaryObject(windowComponent, test, {width: 801})
        verify(window)
        window.stack.push(Qt.createComponent("qrc:/qt/qml/Lumeri/Settings/" + page + ".qml"), {})
        tryCompare(window.stack, "depth", 2)
        waitForRendering(window.stack)
        return window
    }
    function child(root, name) {
        const found = findChild(root, name)
        verify(found, name)
        return found
    }
    function topDialog(stack) {
        tryVerify(() => stack.currentRoute.kind === "layer")
        const route = stack.currentRoute
        tryCompare(route, "progress", 1)
        return route
    }
    function typeInto(field, text) {
        field.forceActiveFocus()
        field.text = text
    }

    function test_bindingEditingAndDeletingAnAccount() {
        const window = open("BackupAndRestore")
        const stack = window.stack
        const page = stack.currentPage
        verify(child(page, "noInfoRow").visible)
        verify(!child(page, "accountRow").visible)

        mouseClick(child(page, "bindButton"))
        let route = topDialog(stack)
        verify(!child(route, "davDelete").visible)
        mouseClick(child(route, "davSave"))
        compare(child(route, "davAddressMessage").text, "Please enter a valid WebDAV address")
        compare(child(route, "davAccountMessage").text, "Account cannot be empty")
        compare(child(route, "davPasswordMessage").text, "Password cannot be empty")
        compare(child(route, "davPasswordField").echoMode, TextInput.Password)
        mouseClick(child(route, "davPasswordEye"))
        compare(child(route, "davPasswordField").echoMode, TextInput.Normal)
        typeInto(child(route, "davAddressField"), "http://127.0.0.1:9/dav")
        typeInto(child(route, "davAccountField"), "backup-user")
        typeInto(child(route, "davPasswordField"), "secret")
        mouseClick(child(route, "davSave"))
        tryCompare(stack, "depth", 2)

        tryVerify(() => child(page, "accountRow").visible)
        compare(child(page, "fileRow").subtitle, "backup.zip")
        // The local port refuses: unreachable.
        tryCompare(child(page, "connectivityMarker"), "reachable", false, 10000)

        mouseClick(child(page, "editButton"))
        route = topDialog(stack)
        compare(child(route, "davAccountField").text, "backup-user")
        verify(child(route, "davDelete").visible)
        mouseClick(child(route, "davDelete"))
        tryCompare(stack, "depth", 2)
        tryVerify(() => child(page, "noInfoRow").visible)
    }

    function test_theStrategyButtonShowsAndChangesTheStrategy() {
        strategy.write("compatible")
        const window = open("BackupAndRestore")
        const stack = window.stack
        const button = child(stack.currentPage, "restoreStrategyButton")
        compare(button.text, "Compatible")
        mouseClick(button)
        const route = topDialog(stack)
        mouseClick(child(route, "option1"))
        tryCompare(stack, "depth", 2)
        compare(strategy.value, "override")
        compare(button.text, "Override")
    }

    function test_cancellingTheRestoreOptionsDoesNothing() {
        const window = open("BackupAndRestore")
        const stack = window.stack
        mouseClick(child(stack.currentPage, "localRestoreRow"))
        const route = topDialog(stack)
        verify(child(route, "restoreAllDataRow"))
        keyClick(Qt.Key_Escape)
        tryCompare(stack, "depth", 2)
        verify(!stack.currentPage.isLoading)
    }

    function test_resourcesListTheFourFilesAndRefuseAZeroInterval() {
        interval.write(24)
        const window = open("ResourcesView")
        const stack = window.stack
        const page = stack.currentPage
        for (const name of ["MMDB", "ASN", "GEOIP", "GEOSITE"])
            verify(child(page, "geoRow" + name))
        verify(child(page, "geoRowMMDB").y < child(page, "geoRowGEOSITE").y)
        mouseClick(child(page, "geoIntervalRow"))
        const route = topDialog(stack)
        const field = child(route, "inputField")
        typeInto(field, "0")
        mouseClick(child(route, "inputSubmit"))
        compare(child(route, "inputError").text, "Auto update interval must be greater than 0")
        typeInto(field, "12")
        mouseClick(child(route, "inputSubmit"))
        tryCompare(stack, "depth", 2)
        compare(interval.value, 12)
    }

    // The Sync chip inside a row reaches the page's state, not a property of its own named alike
    // (that call is a TypeError, which fails the run). With no core here the request fails in
    // C++ and the chip stays.
    function test_resourcesSyncReachesThePageState() {
        const window = open("ResourcesView")
        const sync = child(window.stack.currentPage, "geoSyncMMDB")
        mouseClick(sync)
        wait(0)
        verify(sync.visible)
    }

    function test_fiveTapsOnTheBrandTurnDeveloperModeOn() {
        developerMode.write(false)
        const window = open("AboutView")
        const block = child(window.stack.currentPage, "brandBlock")
        for (let i = 0; i < 5; ++i)
            mouseClick(block)
        tryCompare(developerMode, "value", true)
        verify(child(window.stack.currentPage, "checkUpdateRow"))
    }

    function test_theNarrowAboutPageStacksItsCardsAndTakesTapsOnTheLogo() {
        developerMode.write(false)
        const window = createTemporaryObject(windowComponent, test, {width: 420})
        window.stack.push(Qt.createComponent("qrc:/qt/qml/Lumeri/Settings/AboutView.qml"), {})
        tryCompare(window.stack, "depth", 2)
        waitForRendering(window.stack)
        const page = window.stack.currentPage
        verify(child(page, "aboutNarrow").visible)
        verify(!child(page, "aboutWide").visible)
        // Every card and row lies inside the window, each below the one before.
        let bottom = -1
        for (const name of ["aboutLogoCard", "narrow_feedback", "narrow_share", "narrow_update"]) {
            const item = child(page, name)
            const at = item.mapToItem(window.contentItem, 0, 0)
            verify(at.x >= 0 && at.x + item.width <= window.width, name)
            verify(at.y >= bottom, name)
            bottom = at.y + item.height
        }
        const notice = child(page, "narrowNotice")
        verify(notice.lineCount >= 2)
        compare(notice.truncated, false)
        const logo = child(page, "narrowLogo")
        for (let i = 0; i < 5; ++i)
            mouseClick(logo)
        tryCompare(developerMode, "value", true)
    }

    function test_noScriptsShowsTheEmptyStateAndAddOpensTheTemplate() {
        const window = open("ScriptsView")
        const stack = window.stack
        const page = stack.currentPage
        tryVerify(() => child(page, "scriptsEmpty").visible)
        mouseClick(child(page, "scriptAdd"))
        tryCompare(stack, "depth", 3)
        const editor = stack.currentPage
        compare(editor.objectName, "scriptEditor")
        tryVerify(() => editor.editor.text.indexOf("const main = (config) => {") === 0)
    }

    function test_noRulesShowsTheEmptyStateAndAddOpensTheDialog() {
        const window = open("AddedRulesView")
        const stack = window.stack
        const page = stack.currentPage
        tryVerify(() => child(page, "rulesEmpty").visible)
        mouseClick(child(page, "rulesAdd"))
        const route = topDialog(stack)
        verify(route)
        keyClick(Qt.Key_Escape)
        tryCompare(stack, "depth", 2)
    }

    // The delegates a list holds now: rows the view released are taken off its content.
    function rowsMade(list) {
        const children = list.contentItem.children
        let n = 0
        for (let i = 0; i < children.length; ++i) {
            if (children[i].item !== undefined)
                ++n
        }
        return n
    }

    function test_tenThousandRulesOpenWithOnlyTheRowsInView() {
        const window = open("AddedRulesView")
        const page = window.stack.currentPage
        tryVerify(() => child(page, "rulesEmpty").visible)
        probe.showGlobalRules(10000)
        const list = child(page, "addedRulesList")
        tryCompare(list, "count", 10000)
        waitForRendering(list)
        verify(!child(page, "rulesEmpty").visible)
        // A 700 high window shows about ten rows; the list makes those and its cache only.
        verify(rowsMade(list) >= 8 && rowsMade(list) < 40, "rows made: " + rowsMade(list))
        compare(child(list, "ruleRow0").rule.content, "rule0.example")
        compare(child(list, "ruleRow1").rule.content, "rule1.example")

        list.positionViewAtEnd()
        tryVerify(() => findChild(list, "ruleRow9999") !== null)
        compare(child(list, "ruleRow9999").rule.content, "rule9999.example")
        tryVerify(() => rowsMade(list) < 40, 5000, "rows made: " + rowsMade(list))

        // A selection marks its own row and no other.
        page.state.toggle("10000")
        tryVerify(() => child(list, "ruleRow9999").isSelected)
        verify(child(list, "ruleRow9999").selectionMode)
        verify(!child(list, "ruleRow9998").isSelected)
        page.state.clearSelection()
        tryVerify(() => !child(list, "ruleRow9999").isSelected)
    }
}
