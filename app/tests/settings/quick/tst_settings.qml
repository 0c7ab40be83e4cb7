import QtQuick
import QtQuick.Window
import QtTest
import Lumeri.Kit
import Lumeri.State
import Lumeri.Settings

// The settings pages offscreen: rows write their field, dialogs and editors, and the layouts by
// width and hosted mode.
TestCase {
    id: test
    name: "SettingsPages"
    visible: true
    when: windowShown
    width: 800
    height: 700

    SettingField { id: keepAlive; key: "core.keepAliveInterval" }
    SettingField { id: mixedPort; key: "core.mixedPort" }
    SettingField { id: socksPort; key: "core.socksPort" }
    SettingField { id: globalUa; key: "core.globalUa" }
    SettingField { id: customUa; key: "app.customUserAgent" }
    SettingField { id: listen; key: "dns.listen" }
    SettingField { id: override; key: "overrideDns" }
    SettingField { id: fakeIpFilter; key: "dns.fakeIpFilter" }
    SettingField { id: autoRun; key: "app.autoRun" }
    SettingField { id: locale; key: "app.locale" }
    SettingField { id: ssids; key: "excludeSSIDs" }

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
        SettingsEnvironment.legalPromptsEnabled = true
    }

    // A window of that width with the page pushed on its stack.
    function open(page, width) {
        const window = createTemporaryObject(windowComponent, test, {width: width})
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
    function shown(root, name) {
        const found = findChild(root, name)
        return found !== null && found.visible && found.width > 0
    }
    function topDialog(stack) {
        tryVerify(() => stack.currentRoute.kind === "layer")
        const route = stack.currentRoute
        tryCompare(route, "progress", 1)
        return route
    }
    // Scrolls the page's list so that the row is in the window.
    function reveal(page, row) {
        page.list.contentY = Math.min(row.mapToItem(page.list.contentItem, 0, 0).y,
                                      Math.max(0, page.list.contentHeight - page.list.height))
        wait(0)
        return row
    }
    function closeTop(stack, depth) {
        tryCompare(stack, "depth", depth)
    }
    function typeInto(field, text) {
        field.forceActiveFocus()
        field.selectAll()
        keyClick(Qt.Key_Backspace)
        for (const c of text) {
            if (c === "-")
                keyClick(Qt.Key_Minus)
            else if (c === ".")
                keyClick(Qt.Key_Period)
            else
                keyClick(c)
        }
    }

    function test_applicationRowsByWidthAndHostedMode_data() {
        return [
            {tag: "wide", width: 601, hosted: false, glass: false, rows: 9},
            {tag: "narrow", width: 600, hosted: false, glass: true, rows: 9},
            {tag: "hosted", width: 601, hosted: true, glass: false, rows: 8},
        ]
    }
    function test_applicationRowsByWidthAndHostedMode(data) {
        SettingsEnvironment.hostedMode = data.hosted
        const window = open("ApplicationSettingView", data.width)
        const page = window.stack.currentPage
        compare(page.compact, data.glass)
        compare(shown(page, "autoCheckUpdateRow"), !data.hosted)
        // A tap on the row toggles its field alone, twice back again.
        const before = autoRun.value
        mouseClick(child(page, "autoRunRow"))
        compare(autoRun.value, !before)
        mouseClick(child(page, "autoRunRow"))
        compare(autoRun.value, before)
    }

    function test_keepAliveRowOpensTheDialogAndWritesTheNumber() {
        const window = open("ConfigView", 801)
        const stack = window.stack
        mouseClick(child(stack.currentPage, "keepAliveRow"))
        let route = topDialog(stack)
        compare(child(route, "inputFirstAction").text, "Cancel")
        const field = child(route, "inputField")
        typeInto(field, "1.5")
        mouseClick(child(route, "inputSubmit"))
        compare(child(route, "inputError").text, "Interval must be a number")
        typeInto(field, "-3")
        mouseClick(child(route, "inputSubmit"))
        closeTop(stack, 2)
        compare(keepAlive.value, -3)
        // Now the text differs from 30: Reset stores 30.
        mouseClick(child(stack.currentPage, "keepAliveRow"))
        route = topDialog(stack)
        compare(child(route, "inputFirstAction").text, "Reset")
        mouseClick(child(route, "inputFirstAction"))
        closeTop(stack, 2)
        compare(keepAlive.value, 30)
    }

    function test_anInvalidHiddenPortExpandsTheDialog() {
        socksPort.write(7890)
        const window = open("ConfigView", 801)
        const stack = window.stack
        mouseClick(child(stack.currentPage, "portRow"))
        const route = topDialog(stack)
        verify(!child(route, "portField2").visible)
        // The mixed port is valid alone; the hidden Socks Port equals it.
        mouseClick(child(route, "portsSubmit"))
        tryVerify(() => child(route, "portField2").visible)
        compare(child(route, "portError2").text, "Please enter a different port")
        compare(stack.depth, 3)
        typeInto(child(route, "portField2"), "0")
        mouseClick(child(route, "portsSubmit"))
        closeTop(stack, 2)
        compare(socksPort.value, 0)
        compare(mixedPort.value, 7890)
    }

    function test_userAgentChoices() {
        globalUa.write(null)
        customUa.write("mine/1")
        const window = open("ConfigView", 801)
        const stack = window.stack
        const row = child(stack.currentPage, "userAgentRow")
        compare(row.subtitle, "Default")
        mouseClick(row)
        let route = topDialog(stack)
        // Default selected, the custom field disabled but filled with the remembered text.
        verify(!child(route, "uaCustomField").enabled)
        compare(child(route, "uaCustomField").text, "mine/1")
        mouseClick(child(route, "uaChoice1"))
        closeTop(stack, 2)
        compare(globalUa.value, "clash-verge/v2.4.2")
        compare(customUa.value, "mine/1")

        mouseClick(row)
        route = topDialog(stack)
        mouseClick(child(route, "uaCustomChoice"), 8, child(route, "uaCustomChoice").height / 2)
        typeInto(child(route, "uaCustomField"), "  ")
        mouseClick(child(route, "uaSubmit"))
        compare(child(route, "uaError").text, "User-Agent cannot be empty")
        typeInto(child(route, "uaCustomField"), " ua ")
        mouseClick(child(route, "uaSubmit"))
        closeTop(stack, 2)
        compare(globalUa.value, "ua")
        compare(customUa.value, "ua")

        mouseClick(row)
        route = topDialog(stack)
        mouseClick(child(route, "uaChoice0"))
        closeTop(stack, 2)
        compare(globalUa.value, null)
        compare(row.subtitle, "Default")
    }

    function test_dnsResetCancelledThenConfirmed() {
        listen.write("127.0.0.1:53")
        override.write(true)
        mixedPort.write(7891)
        const window = open("DnsView", 801)
        const stack = window.stack
        mouseClick(child(stack.currentPage, "dnsReset"))
        let route = topDialog(stack)
        mouseClick(child(route, "confirmCancel"))
        closeTop(stack, 2)
        compare(listen.value, "127.0.0.1:53")
        mouseClick(child(stack.currentPage, "dnsReset"))
        route = topDialog(stack)
        mouseClick(child(route, "confirmOk"))
        closeTop(stack, 2)
        compare(listen.value, "0.0.0.0:1053")
        compare(override.value, true)
        compare(mixedPort.value, 7891)
        mixedPort.write(7890)
        override.write(false)
    }

    function test_leavingAListEditorWithASelectionOnlyClearsIt() {
        fakeIpFilter.write(["*.lan", "a.lan", "b.lan"])
        const window = open("DnsView", 801)
        const stack = window.stack
        const row = reveal(stack.currentPage, child(stack.currentPage, "fakeIpFilterRow"))
        mouseClick(row)
        tryCompare(stack, "depth", 3)
        const editor = findChild(stack.currentPage, "editorList")
        verify(editor)
        tryVerify(() => editor.count === 3)
        // Select the second entry by its check, delete it, select the first, then go back.
        const model = findChild(stack.currentPage, "editorList").model
        model.toggle(1)
        tryVerify(() => { const b = findChild(stack.currentPage, "editorDelete"); return b && b.visible })
        waitForRendering(stack)
        mouseClick(child(stack.currentPage, "editorDelete"))
        tryCompare(model, "count", 2)
        model.toggle(0)
        verify(model.selecting)
        stack.maybePop()
        wait(50)
        compare(stack.depth, 3)
        verify(!model.selecting)
        compare(fakeIpFilter.value, ["*.lan", "a.lan", "b.lan"])
        stack.maybePop()
        tryCompare(stack, "depth", 2)
        tryCompare(fakeIpFilter, "value", ["*.lan", "b.lan"])
    }

    function test_advancedRowsByWidthAndHostedMode_data() {
        return [
            {tag: "601", width: 601, hosted: false, dns: true, landing: false},
            {tag: "600", width: 600, hosted: false, dns: true, landing: false},
            {tag: "hosted 601", width: 601, hosted: true, dns: true, landing: true},
            {tag: "hosted 600", width: 600, hosted: true, dns: false, landing: true},
        ]
    }
    function test_advancedRowsByWidthAndHostedMode(data) {
        SettingsEnvironment.hostedMode = data.hosted
        const window = open("AdvancedConfigView", data.width)
        const page = window.stack.currentPage
        compare(shown(page, "dnsRow"), data.dns)
        compare(shown(page, "networkRow"), data.dns)
        compare(shown(page, "landingProxyRow"), data.landing)
        if (data.dns) {
            mouseClick(child(page, "dnsRow"))
            tryCompare(window.stack, "depth", 3)
            compare(window.stack.currentPage.title, "DNS")
        } else {
            mouseClick(child(page, "landingProxyRow"))
            tryCompare(window.stack, "depth", 3)
            compare(window.stack.currentPage.title, "Landing proxy")
        }
    }

    function test_toolsLayoutsByWidth_data() {
        return [
            {tag: "601", width: 601, hosted: false, compact: false},
            {tag: "600", width: 600, hosted: false, compact: true},
            {tag: "hosted 601", width: 601, hosted: true, compact: false},
            {tag: "hosted 600", width: 600, hosted: true, compact: true},
        ]
    }
    function test_toolsLayoutsByWidth(data) {
        SettingsEnvironment.hostedMode = data.hosted
        const window = open("ToolsView", data.width)
        const page = window.stack.currentPage
        compare(page.compact, data.compact)
        compare(shown(page, "languageRow"), !data.compact)
        // The standard edition has no service site to open.
        compare(shown(page, "websiteRow"), data.compact && data.hosted)
        compare(shown(page, "basicConfigRow"), true)
        // No hosted session here: no ticket button.
        verify(!shown(page, "ticketButton"))
    }

    // The narrow page's support row stays once a page pushed over it has closed again (a theme
    // switch on the preferences page is the common way there).
    function test_supportRowStaysAfterAPageOverIt() {
        SettingsEnvironment.hostedMode = true
        probe.offerLinks(true)
        try {
            const window = open("ToolsView", 420)
            const stack = window.stack
            const page = stack.currentPage
            verify(shown(page, "customerServiceButton"))
            mouseClick(child(page, "basicConfigRow"))
            tryCompare(stack, "depth", 3)
            tryCompare(stack.currentRoute, "progress", 1)
            tryVerify(() => !page.visible)
            stack.pop()
            tryCompare(stack, "depth", 2)
            tryVerify(() => page.visible)
            verify(shown(page, "customerServiceButton"))
        } finally {
            probe.offerLinks(false)
        }
    }

    function test_languageDialogStoresTheChoiceAndDefaultStoresNone() {
        SettingsEnvironment.legalPromptsEnabled = false
        const window = open("ToolsView", 801)
        const stack = window.stack
        const row = child(stack.currentPage, "languageRow")
        compare(row.subtitle, "Default")
        verify(!shown(stack.currentPage, "disclaimerRow"))
        mouseClick(row)
        let route = topDialog(stack)
        mouseClick(child(route, "option4"))
        closeTop(stack, 2)
        compare(locale.value, "zh_CN")
        // The row names the stored language, in its own words.
        compare(child(stack.currentPage, "languageRow").subtitle, "中文简体")
        // Dismissed: nothing changes.
        mouseClick(row)
        route = topDialog(stack)
        mouseClick(stack, 3, 3)
        closeTop(stack, 2)
        compare(locale.value, "zh_CN")
        mouseClick(row)
        route = topDialog(stack)
        mouseClick(child(route, "option0"))
        closeTop(stack, 2)
        compare(locale.value, null)
    }

    function test_onDemandAddsEditsAndSelects() {
        ssids.write([])
        const window = open("OnDemandView", 801)
        const stack = window.stack
        const page = stack.currentPage
        verify(shown(page, "ssidsEmpty"))
        mouseClick(child(page, "ssidAdd"))
        let route = topDialog(stack)
        typeInto(child(route, "inputField"), "home")
        mouseClick(child(route, "inputSubmit"))
        closeTop(stack, 2)
        mouseClick(child(page, "ssidAdd"))
        route = topDialog(stack)
        typeInto(child(route, "inputField"), "home")
        mouseClick(child(route, "inputSubmit"))
        compare(child(route, "inputError").text, "Current SSID already exists")
        typeInto(child(route, "inputField"), "work")
        mouseClick(child(route, "inputSubmit"))
        closeTop(stack, 2)
        compare(ssids.value, ["home", "work"])
        // Editing the first puts it last.
        tryVerify(() => findChild(page, "ssidRow0") !== null)
        mouseClick(child(page, "ssidRow0"))
        route = topDialog(stack)
        typeInto(child(route, "inputField"), "cafe")
        mouseClick(child(route, "inputSubmit"))
        closeTop(stack, 2)
        compare(ssids.value, ["work", "cafe"])
        // While selecting, a tap toggles instead of editing; Add reads Select all.
        mouseClick(child(child(page, "ssidRow0"), "rowCheck"))
        compare(child(page, "ssidAdd").text, "Select all")
        mouseClick(child(page, "ssidRow1"))
        compare(stack.depth, 2)
        // The bar places the delete action at its next layout.
        waitForRendering(page)
        mouseClick(child(page, "ssidDelete"))
        compare(ssids.value, [])
        verify(shown(page, "ssidsEmpty"))
    }

    function test_developerRowsByBuild_data() {
        return [{tag: "release", pre: false, crash: false}, {tag: "pre-release", pre: true, crash: true}]
    }
    function test_developerRowsByBuild(data) {
        SettingsEnvironment.preRelease = data.pre
        const window = open("DeveloperView", 801)
        const page = window.stack.currentPage
        compare(shown(page, "crashTestRow"), data.crash)
        verify(shown(page, "pruneCacheRow"))
        // Cancelling the wipe's question does nothing.
        mouseClick(child(page, "clearDataRow"))
        const route = topDialog(window.stack)
        compare(child(route, "confirmCancel").text, "Cancel")
        mouseClick(child(route, "confirmCancel"))
        closeTop(window.stack, 2)
    }

    // Listen takes 255 characters, the Geoip code 16 and the Fakeip range 64: one more is cut.
    function test_dnsTextRowsTakeTheirLimit_data() {
        return [
            {tag: "listen", row: "listenRow", key: "dns.listen", limit: 255},
            {tag: "geoip code", row: "geoipCodeRow", key: "dns.fallbackFilter.geoipCode", limit: 16},
            {tag: "fakeip range", row: "fakeIpRangeRow", key: "dns.fakeIpRange", limit: 64},
        ]
    }
    function test_dnsTextRowsTakeTheirLimit(data) {
        const stored = createTemporaryObject(fieldComponent, test, {key: data.key})
        const before = stored.value
        const window = open("DnsView", 801)
        const stack = window.stack
        const page = stack.currentPage
        for (const extra of [0, 1]) {
            mouseClick(reveal(page, child(page, data.row)))
            const route = topDialog(stack)
            const field = child(route, "inputField")
            field.text = "1".repeat(data.limit + extra)
            compare(field.text.length, data.limit)
            mouseClick(child(route, "inputSubmit"))
            closeTop(stack, 2)
            compare(stored.value, "1".repeat(data.limit))
        }
        stored.write(before)
    }
    Component { id: fieldComponent; SettingField {} }
}
