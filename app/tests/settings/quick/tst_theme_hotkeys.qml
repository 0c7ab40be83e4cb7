import QtQuick
import QtQuick.Window
import QtTest
import Lumeri.Kit
import Lumeri.State
import Lumeri.Settings

// The theme and hotkey pages offscreen: the mode cards, the colour tiles with their delete mode,
// the palette, the variant and reset, the text scale; the recorder and its refusals.
TestCase {
    id: test
    name: "ThemeAndHotKeyPages"
    visible: true
    when: windowShown
    width: 800
    height: 700

    readonly property real defaultSeed: 0xFF16A34A

    SettingField { id: mode; key: "theme.themeMode" }
    SettingField { id: seed; key: "theme.primaryColor" }
    SettingField { id: colors; key: "theme.primaryColors" }
    SettingField { id: variant; key: "theme.schemeVariant" }
    SettingField { id: pureBlack; key: "theme.pureBlack" }
    SettingField { id: scaleEnabled; key: "theme.textScale.enable" }
    SettingField { id: scale; key: "theme.textScale.scale" }

    Component {
        id: windowComponent
        Window {
            property alias stack: stack
            visible: true
            height: 900
            PageStack {
                id: stack
                anchors.fill: parent
                initialPage: Item {}
            }
        }
    }

    function init() {
        failOnWarning(/.?/)
        SettingsEnvironment.hotKeysAvailable = true
        ThemeActions.resetColors()
        mode.write("light")
        scaleEnabled.write(false)
        scale.write(1)
    }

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
    function reveal(page, item) {
        page.list.contentY = Math.min(item.mapToItem(page.list.contentItem, 0, 0).y,
                                      Math.max(0, page.list.contentHeight - page.list.height))
        wait(0)
        return item
    }
    function findText(root, text) {
        if (root.text === text)
            return true
        for (let i = 0; i < root.children.length; ++i) {
            if (findText(root.children[i], text))
                return true
        }
        return false
    }
    function longPress(item) {
        mousePress(item)
        wait(1200)
        mouseRelease(item)
    }
    function tile(page, color) {
        const index = [null].concat(colors.value).indexOf(color)
        verify(index >= 0, "no tile of " + color)
        return child(page, "colorTile" + index)
    }

    function test_modeCardsStoreTheModeAlone() {
        const window = open("ThemeView", 801)
        const page = window.stack.currentPage
        verify(child(page, "lightModeCard").isSelected)
        mouseClick(child(page, "darkModeCard"))
        compare(mode.value, "dark")
        verify(child(page, "darkModeCard").isSelected)
        verify(!child(page, "lightModeCard").isSelected)
        mouseClick(child(page, "systemModeCard"))
        compare(mode.value, "system")
        compare(seed.value, defaultSeed)
    }

    function test_tilesFollowTheGridRuleAndSelectTheSeed_data() {
        return [{tag: "narrow", width: 420}, {tag: "wide", width: 1280}]
    }
    function test_tilesFollowTheGridRuleAndSelectTheSeed(data) {
        const window = open("ThemeView", data.width)
        const page = window.stack.currentPage
        const grid = child(page, "colorTiles")
        compare(grid.columns, Math.max(3, Math.ceil(grid.width / 96)))
        const first = child(page, "colorTile1")
        fuzzyCompare(first.width, (grid.width - (grid.columns - 1) * 16) / grid.columns, 0.01)
        // With the defaults no reset; a tap on the system tile stores none.
        verify(!shown(page, "themeColorsReset"))
        mouseClick(reveal(page, child(page, "colorTile0")))
        compare(seed.value, null)
        verify(shown(page, "themeColorsReset"))
        mouseClick(reveal(page, first))
        compare(seed.value, colors.value[0])
    }

    function test_deletingTheSelectedDefaultLeavesNoneAndResetRestores() {
        const window = open("ThemeView", 801)
        const stack = window.stack
        const page = stack.currentPage
        const count = colors.value.length
        longPress(reveal(page, tile(page, defaultSeed)))
        tryVerify(() => page.deleteMode)
        verify(shown(page, "deleteModeCancel"))
        verify(!shown(page, "addColorTile"))
        verify(!shown(page, "schemeVariantButton"))
        // A long press on the system tile ends the mode.
        longPress(reveal(page, child(page, "colorTile0")))
        tryVerify(() => !page.deleteMode)
        longPress(reveal(page, tile(page, defaultSeed)))
        tryVerify(() => page.deleteMode)

        // Cancelled, nothing changes and the mode stays.
        mouseClick(child(tile(page, defaultSeed), "deleteColor"))
        let route = topDialog(stack)
        mouseClick(child(route, "confirmCancel"))
        tryCompare(stack, "depth", 2)
        compare(colors.value.length, count)
        verify(page.deleteMode)
        mouseClick(child(tile(page, defaultSeed), "deleteColor"))
        route = topDialog(stack)
        mouseClick(child(route, "confirmOk"))
        tryCompare(stack, "depth", 2)
        compare(colors.value.length, count - 1)
        verify(colors.value.indexOf(defaultSeed) < 0)
        compare(seed.value, null)
        verify(!page.deleteMode)
        verify(child(child(page, "colorTile0"), "schemeCard").isSelected)

        mouseClick(reveal(page, child(page, "themeColorsReset")))
        route = topDialog(stack)
        mouseClick(child(route, "confirmOk"))
        tryCompare(stack, "depth", 2)
        compare(colors.value.length, count)
        compare(seed.value, defaultSeed)
        verify(!shown(page, "themeColorsReset"))
    }

    // The tile shrinks while it is held (the kit's long-press effect) and the long press is no tap.
    function test_aHeldTileShrinksAndSelectsNothing() {
        const window = open("ThemeView", 801)
        const page = window.stack.currentPage
        const held = reveal(page, child(page, "colorTile2"))
        const content = child(held, "effectContent")
        const before = seed.value
        compare(content.scale, 1)
        mousePress(held)
        tryVerify(() => page.deleteMode, 3000)
        tryCompare(content, "scale", 0.95, 1000)
        mouseRelease(held)
        tryCompare(content, "scale", 1, 1000)
        compare(seed.value, before)
    }

    function test_aBackRequestInTheDeleteModeOnlyEndsIt() {
        const window = open("ThemeView", 801)
        const stack = window.stack
        const page = stack.currentPage
        longPress(reveal(page, tile(page, 0xFFE11D48)))
        tryVerify(() => page.deleteMode)
        Navigator.maybePop(page)
        tryVerify(() => !page.deleteMode)
        wait(300)
        compare(stack.depth, 2)
        Navigator.maybePop(page)
        tryCompare(stack, "depth", 1)
    }

    function test_thePaletteAddsANewColourOnce() {
        const window = open("ThemeView", 801)
        const stack = window.stack
        const page = stack.currentPage
        const before = colors.value.slice()
        for (let round = 0; round < 2; ++round) {
            mouseClick(reveal(page, child(page, "addColorTile")))
            const route = topDialog(stack)
            mouseClick(child(route, "paletteConfirm"))
            tryCompare(stack, "depth", 2)
        }
        // The grey of tone 60 is appended the first time; the second time it exists.
        compare(colors.value.length, before.length + 1)
        compare(colors.value.slice(0, before.length), before)
        compare(seed.value, defaultSeed)
        // Cancelled, nothing is added.
        mouseClick(reveal(page, child(page, "addColorTile")))
        mouseClick(child(topDialog(stack), "paletteCancel"))
        tryCompare(stack, "depth", 2)
        compare(colors.value.length, before.length + 1)
    }

    function test_theVariantDialogStoresTheChoice() {
        const window = open("ThemeView", 801)
        const stack = window.stack
        const page = stack.currentPage
        const button = child(page, "schemeVariantButton")
        compare(button.text, "Content")
        mouseClick(button)
        let route = topDialog(stack)
        // Dismissed, nothing changes.
        keyClick(Qt.Key_Escape)
        tryCompare(stack, "depth", 2)
        compare(variant.value, "content")
        mouseClick(button)
        route = topDialog(stack)
        // The fifth of the nine is Vibrant.
        mouseClick(child(route, "option4"))
        tryCompare(stack, "depth", 2)
        compare(variant.value, "vibrant")
        compare(button.text, "Vibrant")
        verify(shown(page, "themeColorsReset"))
    }

    function test_theTextScaleSliderStoresEveryMoveWhileOn() {
        const window = open("ThemeView", 801)
        const page = window.stack.currentPage
        const slider = reveal(page, child(page, "textScaleSlider"))
        const percent = child(page, "textScalePercent")
        compare(percent.text, "100%")
        // Off, the slider ignores input.
        mouseClick(slider, 1, slider.height / 2)
        compare(scale.value, 1)
        mouseClick(child(page, "textScaleRow"))
        compare(scaleEnabled.value, true)
        compare(scale.value, 1)
        mouseClick(slider, 1, slider.height / 2)
        fuzzyCompare(scale.value, 0.8, 0.005)
        compare(percent.text, "80%")
        mouseClick(slider, slider.width - 1, slider.height / 2)
        fuzzyCompare(scale.value, 1.4, 0.005)
        compare(percent.text, "140%")
        // A drag stores each step on the way.
        let writes = 0
        const counter = scale.valueChanged.connect(() => ++writes)
        mousePress(slider, slider.width - 1, slider.height / 2)
        for (let x = slider.width - 20; x > slider.width / 2; x -= 20)
            mouseMove(slider, x, slider.height / 2)
        mouseRelease(slider, slider.width / 2, slider.height / 2)
        verify(writes > 3, "writes: " + writes)
        compare(scaleEnabled.value, true)
        compare(pureBlack.value, false)
    }

    // --- hotkeys ---

    function openRecorder(stack, action) {
        mouseClick(child(stack.currentPage, action + "HotKeyRow"))
        const route = topDialog(stack)
        const dialog = child(route, "hotKeyRecorder")
        tryVerify(() => dialog.activeFocus)
        return dialog
    }

    // The message shown once the recorder has closed.
    function messageAfter(stack) {
        tryVerify(() => stack.currentRoute.kind === "layer"
                  && findChild(stack.currentRoute, "hotKeyRecorder") === null)
        return topDialog(stack)
    }

    function test_recordedCombinationsAreStoredOrRefused() {
        const window = open("HotKeyView", 801)
        const stack = window.stack
        const page = stack.currentPage
        verify(!shown(page, "hotKeysUnavailable"))
        compare(child(child(page, "startHotKeyRow"), "hotKeyLabel").text, "No HotKey")

        let dialog = openRecorder(stack, "start")
        verify(shown(dialog, "pressKeyboard"))
        keyPress(Qt.Key_K, Qt.ControlModifier | Qt.ShiftModifier)
        keyRelease(Qt.Key_K, Qt.ControlModifier | Qt.ShiftModifier)
        // Released, the combination stays shown.
        compare(dialog.recorder.modifierLabels, ["CTRL", "SHIFT"])
        compare(dialog.recorder.keyLabel, "K")
        verify(!shown(dialog, "pressKeyboard"))
        mouseClick(child(dialog, "hotKeyConfirm"))
        tryCompare(stack, "depth", 2)
        compare(child(child(page, "startHotKeyRow"), "hotKeyLabel").text, "CTRL SHIFT+K")

        // The same keys for Show/Hide: refused, the dialog closed and a message shown.
        dialog = openRecorder(stack, "view")
        keyPress(Qt.Key_K, Qt.ShiftModifier | Qt.ControlModifier)
        keyRelease(Qt.Key_K, Qt.ShiftModifier | Qt.ControlModifier)
        mouseClick(child(dialog, "hotKeyConfirm"))
        let route = messageAfter(stack)
        verify(findText(route, "Hotkey conflict"))
        mouseClick(child(route, "confirmOk"))
        tryCompare(stack, "depth", 2)
        compare(child(child(page, "viewHotKeyRow"), "hotKeyLabel").text, "No HotKey")

        // A letter alone cannot be confirmed.
        dialog = openRecorder(stack, "mode")
        keyClick(Qt.Key_M)
        mouseClick(child(dialog, "hotKeyConfirm"))
        route = messageAfter(stack)
        verify(findText(route, "Please enter the correct hotkey"))
        mouseClick(child(route, "confirmCancel"))
        tryCompare(stack, "depth", 2)

        // Remove leaves the action without a combination.
        dialog = openRecorder(stack, "start")
        mouseClick(child(dialog, "hotKeyRemove"))
        tryCompare(stack, "depth", 2)
        compare(child(child(page, "startHotKeyRow"), "hotKeyLabel").text, "No HotKey")
    }

    function test_escapeIsRecordedAndKeepsTheRecorderOpen() {
        const window = open("HotKeyView", 600)
        const stack = window.stack
        const dialog = openRecorder(stack, "tun")
        keyClick(Qt.Key_Escape)
        wait(200)
        compare(stack.depth, 3)
        compare(dialog.recorder.keyLabel, "ESCAPE")
        // A tap outside closes it without storing.
        mouseClick(stack, 5, 5)
        tryCompare(stack, "depth", 2)
        compare(child(child(stack.currentPage, "tunHotKeyRow"), "hotKeyLabel").text, "No HotKey")
    }

    function test_whereHotKeysCannotBeGrabbedThePageSaysSo() {
        SettingsEnvironment.hotKeysAvailable = false
        const window = open("HotKeyView", 600)
        const page = window.stack.currentPage
        verify(shown(page, "hotKeysUnavailable"))
        // The rows stay editable.
        openRecorder(window.stack, "proxy")
    }

    function test_theToolsPageOpensBothPages_data() {
        return [{tag: "theme", row: "themeRow", page: "themeView"},
                {tag: "hotkeys", row: "hotkeysRow", page: "hotKeyView"}]
    }
    function test_theToolsPageOpensBothPages(data) {
        const window = open("ToolsView", 801)
        mouseClick(child(window.stack.currentPage, data.row))
        tryCompare(window.stack, "depth", 3)
        compare(window.stack.currentPage.objectName, data.page)
    }
}
