import QtQuick
import QtTest
import Lumeri.Kit

KitTestCase {
    id: test
    name: "CodeEditor"
    width: 900
    height: 640

    Component {
        id: stackComponent
        PageStack {
            anchors.fill: parent
            initialPage: Item {}
        }
    }

    Component {
        id: editorPage
        EditorPage {}
    }

    function child(root, name) {
        const found = findChild(root, name)
        verify(found, name)
        return found
    }

    function open(properties) {
        const stack = createTemporaryObject(stackComponent, test)
        Navigator.push(stack.currentPage, editorPage, properties)
        tryCompare(stack.currentRoute, "progress", 1)
        const page = stack.currentPage
        return {stack: stack, page: page, area: child(page, "editorText")}
    }

    function typeAtEnd(o, text) {
        o.area.forceActiveFocus()
        o.area.cursorPosition = o.area.length
        for (let i = 0; i < text.length; ++i)
            keyClick(text[i])
    }

    function test_saveFollowsTheTextAndTheTitle() {
        const saved = []
        const o = open({title: "Profile", content: "a: 1\nb: 2", titleEditable: true,
                        saveCallback: (page, title, text) => saved.push([title, text])})
        const save = child(o.page, "editorSave")
        verify(!save.enabled)
        typeAtEnd(o, "3")
        verify(save.enabled)
        keyClick(Qt.Key_Backspace)
        compare(o.area.text, "a: 1\nb: 2")
        verify(!save.enabled, "typed back")

        const title = child(o.page, "editorTitle")
        title.forceActiveFocus()
        title.cursorPosition = title.length
        keyClick("X")
        verify(save.enabled)
        mouseClick(save)
        compare(saved, [["ProfileX", "a: 1\nb: 2"]])
        compare(o.stack.depth, 2, "the caller closes the page, not the save")

        // At most 20 characters.
        title.forceActiveFocus()
        for (let i = 0; i < 20; ++i)
            keyClick("y")
        compare(title.text.length, 20)
    }

    function test_aLateContentReplacesTheTextWithoutHistory() {
        const o = open({title: "Preview"})
        const cover = child(o.page, "editorLoading")
        verify(cover.visible)
        compare(o.area.text, "")
        o.page.content = "mode: rule"
        tryCompare(o.area, "text", "mode: rule")
        tryCompare(cover, "visible", false)
        verify(!o.area.canUndo, "the loaded text is no edit")
        verify(o.page.readOnly)
        compare(o.page.actions.length, 1, "no save action when read-only")
    }

    // A long text loaded while the page is up has its lines found off the window's thread: the
    // text before it stays until they are, and a text set meanwhile overtakes the load.
    function test_aLongLoadFindsItsLinesOffTheWindowsThread() {
        const o = open({title: "Preview", content: "short: 1"})
        const lines = []
        for (let i = 0; i < 20000; ++i)
            lines.push("- DOMAIN-SUFFIX,host" + i + ".example.com,PROXY")
        const text = lines.join("\n")
        o.area.loadText(text)
        verify(o.area.loading)
        compare(o.area.text, "short: 1")
        tryCompare(o.area, "loading", false)
        compare(o.area.lineCount, 20000)
        compare(o.area.length, text.length)
        verify(o.area.textEquals(text))
        verify(!o.area.canUndo, "a loaded text is no edit")

        o.area.loadText(text + "\n- MATCH,DIRECT")
        verify(o.area.loading)
        o.area.text = "mode: rule"
        verify(!o.area.loading)
        wait(200)
        compare(o.area.text, "mode: rule", "the overtaken load never lands")
        compare(o.area.lineCount, 1)
    }

    function test_undoAfterAnImportRestoresTheTextInOneStep() {
        const o = open({title: "Script", content: "old", languages: ["javascript"],
                        saveCallback: () => {}})
        typeAtEnd(o, "!")
        child(o.page, "editorCode").replaceAll("const a = 1\nconst b = 2")
        compare(o.area.text, "const a = 1\nconst b = 2")
        verify(child(o.page, "editorSave").enabled)
        o.area.undo()
        compare(o.area.text, "old!")
        o.area.undo()
        compare(o.area.text, "old")
        verify(!child(o.page, "editorSave").enabled)
    }

    function test_backAsksTheCallerEachTime() {
        let asked = 0
        let answer = false
        const o = open({title: "t", content: "x", saveCallback: () => {},
                        popCallback: (page, title, text) => {
                            ++asked
                            return Promise.resolve(answer)
                        }})
        verify(!o.stack.maybePop())
        tryCompare(test, "dummy", 0)
        wait(0)
        compare(asked, 1)
        compare(o.stack.depth, 2)
        o.stack.maybePop()
        wait(0)
        compare(asked, 2)
        compare(o.stack.depth, 2)
        answer = true
        o.stack.maybePop()
        tryCompare(o.stack, "depth", 1)
        compare(asked, 3)
    }
    property int dummy: 0

    function test_selectionMenuByPageKind_data() {
        return [
            {tag: "editable, nothing selected", readOnly: false, from: 2, to: 2, items: ["paste"]},
            {tag: "editable, all selected", readOnly: false, from: 0, to: 11,
             items: ["copy", "paste", "cut"]},
            {tag: "read-only, part selected", readOnly: true, from: 0, to: 4,
             items: ["copy", "selectAll"]},
            {tag: "read-only, nothing selected", readOnly: true, from: 2, to: 2, items: []}
        ]
    }

    function test_selectionMenuByPageKind(data) {
        const properties = {title: "t", content: "hello world"}
        if (!data.readOnly)
            properties.saveCallback = () => {}
        const o = open(properties)
        o.area.select(data.from, data.to)
        mouseClick(o.area, 40, 12, Qt.RightButton)
        const menu = child(o.page, "editorContextMenu")
        if (data.items.length === 0) {
            wait(50)
            verify(!menu.visible)
            return
        }
        tryCompare(menu, "opened", true)
        compare(menu.items, data.items)
        if (data.readOnly) {
            mouseClick(child(menu.contentItem, "menu_selectAll"))
            compare(o.area.selectedText, "hello world")
            tryCompare(menu, "visible", false)
        }
    }

    function test_searchCountsAndWraps() {
        const o = open({title: "t", content: "one two one\nthree one", saveCallback: () => {}})
        o.area.forceActiveFocus()
        keySequence(StandardKey.Find)
        const panel = child(o.page, "findPanel")
        tryCompare(panel, "height", 60)
        const counter = child(panel, "findCounter")
        compare(counter.text, "none")
        keyClick("o")
        keyClick("n")
        keyClick("e")
        tryCompare(counter, "text", "1/3")
        keyClick(Qt.Key_Return)
        compare(counter.text, "2/3")
        mouseClick(child(panel, "findNext"))
        mouseClick(child(panel, "findNext"))
        compare(counter.text, "1/3")
        compare(o.area.selectedText, "one")
        mouseClick(child(panel, "findRegex"))
        keyClick(Qt.Key_Backspace)
        keyClick(Qt.Key_Backspace)
        keyClick(Qt.Key_Backspace)
        keyClick("t")
        keyClick("\\")
        keyClick("w")
        tryCompare(counter, "text", "1/2")
        mouseClick(child(panel, "findClose"))
        tryCompare(panel, "height", 0)
    }

    // Only the lines in view get a number.
    function test_gutterDrawsTheVisibleLinesOnly() {
        const lines = []
        for (let i = 0; i < 2000; ++i)
            lines.push("key" + i + ": " + i)
        const o = open({title: "t", content: lines.join("\n")})
        const gutter = child(o.page, "editorGutter")
        verify(gutter.shown > 10 && gutter.shown < 60, gutter.shown)
        const flick = child(o.page, "editorFlickable")
        flick.contentY = o.area.topPadding + 1000.5 * (o.area.contentHeight / 2000)
        tryCompare(gutter, "first", 1000)
    }

    // The gutter's rows are made with the page: a text arriving later numbers the same rows,
    // so that a large profile's load makes no items.
    function test_aLateTextNumbersTheGutterRowsMadeWithThePage() {
        const o = open({title: "Preview"})
        const gutter = child(o.page, "editorGutter")
        const made = Array.from(gutter.children)
        verify(made.length > 10, made.length)
        compare(gutter.shown, 1)
        const lines = []
        for (let i = 0; i < 2000; ++i)
            lines.push("key" + i + ": " + i)
        o.page.content = lines.join("\n")
        tryCompare(o.area, "lineCount", 2000)
        verify(gutter.shown > 10, gutter.shown)
        const now = gutter.children
        compare(now.length, made.length)
        verify(made.every((item, i) => now[i] === item), "the same rows")
        compare(child(row(gutter, 5), "lineNumber").text, "6")
        verify(row(gutter, 5).visible)
    }

    function row(gutter, line) {
        return child(gutter, "gutterRow" + line)
    }

    // A fold takes the region's lines out of view; the rows after it keep their numbers, the
    // text is whole for saving, and an edit of the folded header brings the lines back first.
    function test_foldingHidesARegionButNoText() {
        const whole = "a:\n  b: 1\n  c: 2\nd:\n  e: 3\nf: 4"
        const saved = []
        const o = open({title: "t", content: whole,
                        saveCallback: (page, title, text) => saved.push(text)})
        const gutter = child(o.page, "editorGutter")
        const save = child(o.page, "editorSave")
        // The markers come with the language, after the first frame.
        tryCompare(row(gutter, 0), "marker", 1)
        compare(row(gutter, 1).marker, 0)
        compare(row(gutter, 3).marker, 1)
        const fullHeight = o.area.contentHeight
        const lineHeight = fullHeight / 6

        mouseClick(child(row(gutter, 0), "foldMarker"))
        compare(row(gutter, 0).marker, 2)
        tryCompare(o.area, "lineCount", 4)
        tryVerify(() => Math.abs(o.area.contentHeight - (fullHeight - 2 * lineHeight)) < 1,
                  1000, "two lines less text")
        const numbers = []
        for (let i = 0; i < 4; ++i)
            numbers.push(child(row(gutter, i), "lineNumber").text)
        compare(numbers, ["1", "4", "5", "6"])
        verify(!save.enabled, "a fold is no change")
        verify(!o.area.canUndo, "nor an edit to undo")

        typeAtEnd(o, "0")
        compare(o.page.folding.foldCount, 1, "an edit below the fold keeps it")
        verify(save.enabled)
        mouseClick(save)
        compare(saved, ["a:\n  b: 1\n  c: 2\nd:\n  e: 3\nf: 40"])

        // Typing on the folded header unfolds it before the key lands.
        o.area.forceActiveFocus()
        o.area.cursorPosition = 2
        keyClick("x")
        compare(o.page.folding.foldCount, 0)
        compare(o.area.text, "a:x\n  b: 1\n  c: 2\nd:\n  e: 3\nf: 40")
        compare(child(row(gutter, 1), "lineNumber").text, "2")

        // A backspace at the start of the line after a folded region joins that line to the
        // region's last line, not to its header.
        mouseClick(child(row(gutter, 0), "foldMarker"))
        compare(o.area.lineCount, 4)
        compare(o.area.text, "a:x\n  b: 1\n  c: 2\nd:\n  e: 3\nf: 40", "a fold keeps the text")
        o.area.cursorPosition = o.area.text.indexOf("\nd:") + 1
        keyClick(Qt.Key_Backspace)
        compare(o.area.text, "a:x\n  b: 1\n  c: 2d:\n  e: 3\nf: 40")
        compare(o.page.folding.foldCount, 0)
        o.area.undo()
        compare(o.area.text, "a:x\n  b: 1\n  c: 2\nd:\n  e: 3\nf: 40")

        // Folded and unfolded by the marker, the text is as it was.
        mouseClick(child(row(gutter, 3), "foldMarker"))
        compare(o.area.lineCount, 5)
        compare(child(row(gutter, 4), "lineNumber").text, "6")
        mouseClick(child(row(gutter, 3), "foldMarker"))
        compare(o.area.text, "a:x\n  b: 1\n  c: 2\nd:\n  e: 3\nf: 40")
        tryVerify(() => Math.abs(o.area.contentHeight - fullHeight) < 1)
    }

    // Scripts fold by braces; the search reads the whole text.
    function test_scriptsFoldByBracesAndSearchUnfolds() {
        const whole = "function main(config) {\n  return config\n}\n"
        const o = open({title: "s", content: whole, languages: ["javascript"],
                        saveCallback: () => {}})
        const gutter = child(o.page, "editorGutter")
        tryCompare(row(gutter, 0), "marker", 1)
        mouseClick(child(row(gutter, 0), "foldMarker"))
        compare(o.area.lineCount, 3)
        compare(child(row(gutter, 1), "lineNumber").text, "3")
        o.page.openSearch()
        compare(o.area.text, whole)
        compare(o.page.folding.foldCount, 0)
        compare(o.area.lineCount, 4)
    }

    // Keys that move leave a fold closed and step over its lines; a key that types opens it.
    function test_keysStepOverAFold() {
        const o = open({title: "t", content: "a:\n  b: 1\nc: 2", saveCallback: () => {}})
        const gutter = child(o.page, "editorGutter")
        tryCompare(row(gutter, 0), "marker", 1)
        mouseClick(child(row(gutter, 0), "foldMarker"))
        o.area.forceActiveFocus()
        o.area.cursorPosition = 2
        keyClick(Qt.Key_Down)
        compare(o.area.cursorPosition, o.area.text.indexOf("c: 2") + 2, "the same column")
        compare(o.area.cursorRow, 1)
        keyClick(Qt.Key_Home)
        keyClick(Qt.Key_Left)
        compare(o.area.cursorPosition, 2, "the header's end, not a folded line")
        keyClick(Qt.Key_Right)
        keyClick(Qt.Key_End, Qt.ShiftModifier)
        compare(o.area.selectedText, "c: 2")
        keyClick(Qt.Key_Up)
        compare(o.area.cursorRow, 0)
        compare(o.page.folding.foldCount, 1)
        keyClick(Qt.Key_End)
        keyClick(Qt.Key_Delete)
        compare(o.page.folding.foldCount, 0, "Delete at the header's end would join a folded line")
        compare(o.area.text, "a:  b: 1\nc: 2")
    }

    function pointOf(area, position) {
        const r = area.positionToRectangle(position)
        return Qt.point(r.x + 1, r.y + r.height / 2)
    }

    // The mouse places the cursor, drags a selection, selects a word by a double click; the
    // keyboard copies, cuts and pastes it, and undo takes each edit back.
    function test_mouseSelectionAndTheClipboard() {
        const o = open({title: "t", content: "alpha beta\ngamma", saveCallback: () => {}})
        let p = pointOf(o.area, 6)
        mouseClick(o.area, p.x, p.y)
        verify(o.area.activeFocus)
        compare(o.area.cursorPosition, 6)
        const from = pointOf(o.area, 0)
        const to = pointOf(o.area, 5)
        mousePress(o.area, from.x, from.y)
        mouseMove(o.area, to.x, to.y)
        mouseRelease(o.area, to.x, to.y)
        compare(o.area.selectedText, "alpha")
        p = pointOf(o.area, 8)
        mouseDoubleClickSequence(o.area, p.x, p.y)
        compare(o.area.selectedText, "beta")
        keySequence(StandardKey.Copy)
        keyClick(Qt.Key_End, Qt.ControlModifier)
        keySequence(StandardKey.Paste)
        compare(o.area.text, "alpha beta\ngammabeta")
        keyClick(Qt.Key_Home, Qt.ShiftModifier)
        keySequence(StandardKey.Cut)
        compare(o.area.text, "alpha beta\n")
        keySequence(StandardKey.Paste)
        keySequence(StandardKey.Paste)
        compare(o.area.text, "alpha beta\ngammabetagammabeta")
        o.area.undo()
        o.area.undo()
        compare(o.area.text, "alpha beta\n")
        o.area.undo()
        compare(o.area.text, "alpha beta\ngammabeta")
        compare(o.area.Accessible.role, Accessible.EditableText)
        compare(o.area.Accessible.name, "t")
    }

    // However long the text, only the rows in view (and a margin) are laid out: on loading, after
    // a jump to the end, and after a late text replaces it.
    function test_onlyTheRowsInViewAreLaidOut() {
        const lines = []
        for (let i = 0; i < 100000; ++i)
            lines.push("- DOMAIN-SUFFIX,host" + i + ".example.com,🚀 PROXY")
        const o = open({title: "t"})
        o.page.content = lines.join("\n")
        tryCompare(o.area, "lineCount", 100000)
        const rows = Math.ceil(o.area.height / o.area.lineHeight) + 1
        const laidOut = () => o.area.laidOutLineCount()
        wait(50)
        verify(laidOut() > 0 && laidOut() <= rows + 2 * 60, laidOut())
        const flick = child(o.page, "editorFlickable")
        flick.contentY = flick.contentHeight - flick.height
        const gutter = child(o.page, "editorGutter")
        tryVerify(() => gutter.first + gutter.shown >= 100000)
        wait(50)
        verify(laidOut() <= 2 * rows + 4 * 60, laidOut())
        const last = child(row(gutter, 99999), "lineNumber")
        compare(last.text, "100000")
    }
}
