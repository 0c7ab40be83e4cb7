import QtQuick
import QtTest
import Lumeri.Kit

KitTestCase {
    id: test
    name: "Editors"
    width: 800
    height: 600

    Component {
        id: stackComponent
        PageStack {
            anchors.fill: parent
            initialPage: Item {}
        }
    }

    Component {
        id: listPage
        ListInputPage {
            title: "Bypass"
            maxLength: 64
        }
    }

    Component {
        id: mapPage
        MapInputPage {
            title: "Hosts"
        }
    }

    function child(root, name) {
        const found = findChild(root, name)
        verify(found, name)
        return found
    }

    function open(component, properties) {
        const stack = createTemporaryObject(stackComponent, test)
        let result = "pending"
        Navigator.push(stack.currentPage, component, properties).then(v => result = v)
        tryCompare(stack.currentRoute, "progress", 1)
        return {stack: stack, page: stack.currentPage, result: () => result}
    }

    function dialogOf(stack) {
        tryVerify(() => stack.currentRoute.kind === "layer")
        tryCompare(stack.currentRoute, "progress", 1)
        return stack.currentRoute
    }

    // Clicks a button of the bar once the bar has laid out its new buttons.
    function press(page, name) {
        const button = child(page, name)
        waitForRendering(page)
        mouseClick(button)
    }

    function shown(item) {
        return item.parent !== null && item.visible
    }

    function test_addRefusesARepeatAndEditKeepsItsOwnText() {
        const o = open(listPage, {items: ["a.com", "b.com"]})
        press(o.page, "editorAdd")
        let dialog = dialogOf(o.stack)
        child(dialog, "valueInput").text = "a.com"
        mouseClick(child(dialog, "addConfirm"))
        compare(child(dialog, "valueError").text, "Current Value already exists")
        compare(o.stack.depth, 3)
        child(dialog, "valueInput").text = ""
        mouseClick(child(dialog, "addConfirm"))
        compare(child(dialog, "valueError").text, "Value cannot be empty")
        child(dialog, "valueInput").text = "c.com "
        mouseClick(child(dialog, "addConfirm"))
        tryCompare(o.stack, "depth", 2)
        compare(o.page.result(), ["a.com", "b.com", "c.com "])

        // Editing keeps its own text.
        o.page.openEditor(0, "a.com", "")
        dialog = dialogOf(o.stack)
        compare(child(dialog, "valueInput").text, "a.com")
        mouseClick(child(dialog, "addConfirm"))
        tryCompare(o.stack, "depth", 2)
        compare(o.page.result(), ["a.com", "b.com", "c.com "])
    }

    function test_backClearsTheSelectionFirst() {
        const o = open(listPage, {items: ["a", "b"]})
        o.page.model.toggle(1)
        verify(shown(child(o.page, "editorDelete")))
        verify(!o.stack.maybePop())
        tryVerify(() => !o.page.model.selecting)
        compare(o.stack.depth, 2)
        verify(!o.stack.maybePop())
        tryCompare(o.stack, "depth", 1)
        compare(o.result(), ["a", "b"])
    }

    function test_selectAllTwiceAndDeleteToNoData() {
        const o = open(listPage, {items: ["a", "b"]})
        const empty = child(o.page, "editorEmpty")
        verify(!empty.visible)
        verify(!shown(child(o.page, "editorReset")))
        o.page.model.toggle(0)
        press(o.page, "editorSelectAll")
        compare(o.page.model.selectedCount, 2)
        press(o.page, "editorSelectAll")
        compare(o.page.model.selectedCount, 0)
        o.page.model.selectAll()
        press(o.page, "editorDelete")
        tryVerify(() => empty.visible)
        verify(shown(child(o.page, "editorReset")))
    }

    function test_resetAsksFirst() {
        const o = open(listPage, {items: ["a"]})
        o.page.model.add("b")
        press(o.page, "editorReset")
        let dialog = dialogOf(o.stack)
        mouseClick(child(dialog, "confirmCancel"))
        tryCompare(o.stack, "depth", 2)
        compare(o.page.result(), ["a", "b"])
        press(o.page, "editorReset")
        dialog = dialogOf(o.stack)
        mouseClick(child(dialog, "confirmOk"))
        tryCompare(o.stack, "depth", 2)
        compare(o.page.result(), ["a"])
    }

    function test_anEmptyPageSaysNoData() {
        const o = open(listPage, {items: []})
        const empty = child(o.page, "editorEmpty")
        verify(empty.visible)
        compare(empty.label, "No data")
        // Left without a change, it still answers with its list.
        verify(!o.stack.maybePop())
        tryVerify(() => Array.isArray(o.result()))
        compare(o.result().length, 0)
    }

    function test_mapPageChecksKeysAndReturnsThePairsInOrder() {
        // An integer-like key keeps its place: the page never goes through a script object.
        const o = open(mapPage, {items: [["example.com", "1.1.1.1"], ["10", "10.0.0.1"]]})
        press(o.page, "editorAdd")
        const dialog = dialogOf(o.stack)
        child(dialog, "keyInput").text = "example.com"
        child(dialog, "valueInput").text = "2.2.2.2"
        mouseClick(child(dialog, "addConfirm"))
        compare(child(dialog, "keyError").text, "Current Key already exists")
        child(dialog, "keyInput").text = "other.com"
        mouseClick(child(dialog, "addConfirm"))
        tryCompare(o.stack, "depth", 2)
        // The rows follow the same order.
        const list = child(o.page, "editorList")
        compare([0, 1, 2].map(i => list.itemAtIndex(i).key), ["example.com", "10", "other.com"])
        verify(!o.stack.maybePop())
        tryVerify(() => Array.isArray(o.result()))
        compare(o.result(), [["example.com", "1.1.1.1"], ["10", "10.0.0.1"],
                             ["other.com", "2.2.2.2"]])
    }

    function test_longPressAndDragReorders() {
        const o = open(listPage, {items: ["a", "b", "c"]})
        const list = child(o.page, "editorList")
        const first = list.itemAtIndex(0)
        const third = list.itemAtIndex(2)
        mousePress(first, 50, first.height / 2)
        tryVerify(() => list.dragIndex === 0, 2000)
        const target = third.mapToItem(list, 50, third.height / 2)
        mouseMove(list, target.x, target.y - 10, -1, Qt.LeftButton)
        mouseMove(list, target.x, target.y, -1, Qt.LeftButton)
        mouseRelease(list, target.x, target.y)
        compare(o.page.result(), ["b", "c", "a"])
    }
}
