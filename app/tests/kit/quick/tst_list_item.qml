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
}
