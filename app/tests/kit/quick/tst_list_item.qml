import QtQuick
import QtQuick.Window
import QtTest
import Lumeri.Kit

KitTestCase {
    id: test
    name: "ListItem"
    width: 800
    height: 600

    property var results: []
    property bool stored: false
    property string storedText: "7890"

    Component {
        id: stackComponent
        PageStack {
            anchors.fill: parent
            initialPage: Column {
                width: 800
                ListItem {
                    objectName: "switchRow"
                    width: 800
                    title: "Allow LAN"
                    delegate: SwitchDelegate {
                        value: test.stored
                        onChanged: value => test.stored = value
                    }
                }
                ListItem {
                    objectName: "plainRow"
                    width: 800
                    title: "Plain"
                }
                ListItem {
                    objectName: "inputRow"
                    width: 800
                    title: "Port"
                    subtitle: test.storedText
                    delegate: InputDelegate {
                        title: "Port"
                        value: test.storedText
                        resetValue: "7890"
                        validator: text => text.length === 0 ? "Empty" : ""
                        onChanged: value => {
                            test.results.push(value)
                            if (value !== undefined)
                                test.storedText = value
                        }
                    }
                }
                ListItem {
                    objectName: "optionsRow"
                    width: 800
                    title: "Mode"
                    delegate: OptionsDelegate {
                        title: "Mode"
                        options: Array.from({length: 30}, (_, i) => "option " + i)
                        value: "option 25"
                        onChanged: value => test.results.push(value)
                    }
                }
            }
        }
    }

    Component {
        id: windowComponent
        Window {
            property alias stack: stack
            visible: true
            width: 400
            PageStack {
                id: stack
                anchors.fill: parent
                initialPage: Item {}
            }
        }
    }

    // A narrow window: an open row inside a glass card and one on the page itself.
    Component {
        id: mobileComponent
        Window {
            property alias stack: stack
            visible: true
            width: 400
            height: 700
            PageStack {
                id: stack
                anchors.fill: parent
                initialPage: Column {
                    width: 400
                    Item { width: 400; height: 100 }
                    MobileGlassCard {
                        width: 400
                        ListItem {
                            objectName: "glassRow"
                            width: 400
                            title: "In a card"
                            delegate: OpenDelegate { page: openedPage }
                        }
                    }
                    ListItem {
                        objectName: "pageRow"
                        width: 400
                        title: "On the page"
                        delegate: OpenDelegate {
                            page: openedPage
                            onChanged: result => test.results.push(result)
                        }
                    }
                }
            }
        }
    }
    Component {
        id: openedPage
        Rectangle { objectName: "openedPage"; color: "white" }
    }

    Component {
        id: plainDialog
        CommonDialog {
            title: "Tall"
            Rectangle { width: 10; height: 2000 }
        }
    }

    function init() {
        failOnWarning(/.?/)
        results = []
        stored = false
        storedText = "7890"
    }

    function makeStack() {
        const stack = createTemporaryObject(stackComponent, test)
        waitForRendering(stack)
        return stack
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

    function test_switchRowTogglesFromTheSwitchAndTheRow() {
        const stack = makeStack()
        const row = child(stack, "switchRow")
        mouseClick(row, 100, row.height / 2)
        verify(stored)
        mouseClick(child(row, "rowSwitch"))
        verify(!stored)
        // The switch shows the stored value, not its own.
        compare(child(row, "rowSwitch").checked, false)
    }

    function test_plainRowWithoutTapDoesNotReact() {
        const stack = makeStack()
        const row = child(stack, "plainRow")
        verify(!row.reactive)
        mouseClick(row)
        compare(stack.depth, 1)
    }

    function test_inputOffersCancelThenReset() {
        const stack = makeStack()
        const row = child(stack, "inputRow")
        mouseClick(row)
        let route = topDialog(stack)
        compare(child(route, "inputFirstAction").text, "Cancel")
        // The URL keyboard without a type of its own.
        compare(child(route, "inputField").inputMethodHints, Qt.ImhUrlCharactersOnly)
        const field = child(route, "inputField")
        field.selectAll()
        keyClick(Qt.Key_Backspace)
        keyClick(Qt.Key_1)
        keyClick(Qt.Key_Space)
        // Typing does not turn Cancel into Reset; Submit returns the text as typed.
        compare(child(route, "inputFirstAction").text, "Cancel")
        mouseClick(child(route, "inputSubmit"))
        tryCompare(stack, "depth", 1)
        tryCompare(test, "storedText", "1 ")

        mouseClick(row)
        route = topDialog(stack)
        compare(child(route, "inputFirstAction").text, "Reset")
        // An empty field is invalid, but Reset does not check.
        child(route, "inputField").text = ""
        mouseClick(child(route, "inputSubmit"))
        wait(50)
        compare(stack.depth, 2)
        verify(child(route, "inputError").visible)
        mouseClick(child(route, "inputFirstAction"))
        tryCompare(stack, "depth", 1)
        compare(storedText, "7890")
        compare(results, ["1 ", "7890"])
    }

    function test_dismissingADialogGivesNoValue() {
        const stack = makeStack()
        mouseClick(child(stack, "inputRow"))
        topDialog(stack)
        // A tap outside the dialog.
        mouseClick(stack, 5, 5)
        tryCompare(stack, "depth", 1)
        compare(results.length, 1)
        compare(results[0], undefined)
    }

    function test_optionsOpenAtTheCurrentOptionAndTheMarkClosesWithNone() {
        const stack = makeStack()
        mouseClick(child(stack, "optionsRow"))
        let route = topDialog(stack)
        const content = child(route, "dialogContent")
        const current = child(route, "option25")
        // The current option is in view.
        tryVerify(() => content.contentY > 0)
        verify(current.y + 16 >= content.contentY)
        verify(current.y + current.height <= content.contentY + content.height + 16)
        // A tap on the selected row closes with that option.
        mouseClick(current, current.width / 2, current.height / 2)
        tryCompare(stack, "depth", 1)
        compare(results, ["option 25"])

        mouseClick(child(stack, "optionsRow"))
        route = topDialog(stack)
        const mark = child(child(route, "option25"), "radioMark")
        tryVerify(() => mark.visible)
        mouseClick(mark)
        tryCompare(stack, "depth", 1)
        compare(results.length, 2)
        compare(results[1], undefined)
    }

    function test_dialogBoxFollowsTheWindow_data() {
        return [{tag: "420 high", height: 420, maxHeight: 380},
                {tag: "900 high", height: 900, maxHeight: 500}]
    }

    function test_dialogBoxFollowsTheWindow(data) {
        const window = createTemporaryObject(windowComponent, test, {height: data.height})
        tryCompare(window, "height", data.height)
        Navigator.showDialog(window.stack.currentPage, plainDialog, {})
        const route = topDialog(window.stack)
        const content = child(route, "dialogContent")
        compare(content.height, data.maxHeight)
        compare(content.width, 300)
        // Resized: the box follows.
        window.width = 320
        tryCompare(content, "width", 280)
    }

    // In the mobile view an open row grows into its page: the container starts on the row's
    // rectangle and ends on the whole stack, over 300 ms, from transparent inside a glass card
    // and from the surface colour elsewhere; the page's result still reaches the row.
    function test_openRowGrowsIntoItsPageInTheMobileView_data() {
        return [{tag: "in a glass card", row: "glassRow", closed: "transparent"},
                {tag: "on the page", row: "pageRow", closed: Theme.surface}]
    }
    function test_openRowGrowsIntoItsPageInTheMobileView(data) {
        const window = createTemporaryObject(mobileComponent, test)
        const stack = window.stack
        waitForRendering(stack)
        const row = child(stack, data.row)
        const start = row.mapToItem(stack, 0, 0, row.width, row.height)
        mouseClick(row)
        const route = stack.currentRoute
        compare(stack.depth, 2)
        compare(route.transition, "container")
        compare(route.enterDuration, 300)
        compare(Qt.colorEqual(route.closedColor, data.closed), true)
        const box = child(route, "routeContainer")
        // The container's rectangle while the transition runs: from the row's, growing.
        compare([box.x, box.y, box.width, box.height], [start.x, start.y, start.width, start.height])
        tryVerify(() => route.progress > 0.2 && route.progress < 0.8)
        verify(box.y < start.y && box.y > 0, box.y)
        verify(box.height > start.height && box.height < stack.height, box.height)
        // The page inside keeps its full size, drawn to the container's width.
        const page = child(route, "openedPage")
        compare(page.width, stack.width)
        tryCompare(route, "progress", 1)
        compare([box.x, box.y, box.width, box.height], [0, 0, 400, 700])
        Navigator.pop(page, "done")
        tryCompare(stack, "depth", 1)
        if (data.row === "pageRow")
            compare(results, ["done"])
    }

    // Outside the mobile view the same row opens its page beside the content.
    function test_openRowOpensASideSheetOnWideWindows() {
        const window = createTemporaryObject(mobileComponent, test, {width: 700})
        tryCompare(window, "width", 700)
        const row = child(window.stack, "pageRow")
        tryVerify(() => !KitLayout.isMobileView(row))
        waitForRendering(window.stack)
        mouseClick(row)
        tryCompare(window.stack, "depth", 2)
        compare(window.stack.currentRoute.kind, "layer")
    }

    // The input dialog's field grows with its text from one line to five, then scrolls.
    function test_inputFieldHoldsOneToFiveLines() {
        const stack = makeStack()
        mouseClick(child(stack, "inputRow"))
        const route = topDialog(stack)
        const box = child(route, "inputFieldBox")
        const field = child(route, "inputField")
        const oneLine = box.height
        compare(box.lines, 1)
        field.text = "word ".repeat(20)
        tryVerify(() => box.lines > 1)
        verify(box.height > oneLine)
        field.text = "word ".repeat(400)
        tryCompare(box, "lines", 5)
        compare(box.height, oneLine + 4 * box.lineHeight)
        verify(field.lineCount > 5)
        // Enter submits rather than breaking the line.
        field.text = "1"
        field.forceActiveFocus()
        field.cursorPosition = 1
        keyClick(Qt.Key_Return)
        tryCompare(stack, "depth", 1)
        compare(results, ["1"])
    }
}
