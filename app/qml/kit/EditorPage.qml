import QtQuick
import QtQuick.Controls.Material
import QtQuick.Window
import Lumeri.Kit

// The full-page code editor. It owns no data: it starts from title and content, and hands the
// current title and text to saveCallback(page, title, text) (absent: the page is read-only for
// its whole life) and, on every back request, to popCallback(page, title, text), which answers
// (at once or by a promise) whether the page may close. A content of undefined is still loading:
// a cover lies over the text until the caller sets it. A later content replaces the text and
// clears the history.
CommonScaffold {
    id: page
    objectName: "editorPage"

    property var content: undefined
    // "yaml", "javascript" or "json": the first one colours the text.
    property var languages: ["yaml"]
    property bool supportRemoteDownload: false
    property bool titleEditable: false
    property var saveCallback: null
    property var popCallback: null

    readonly property bool readOnly: privy.readOnly
    readonly property alias editor: area
    readonly property alias search: search
    readonly property alias findPanel: findPanel
    readonly property alias contextMenu: contextMenu
    readonly property alias folding: code.folding
    readonly property string currentTitle: privy.currentTitle
    readonly property bool changed: privy.textChanged || privy.currentTitle !== page.title

    function openSearch() {
        // The search reads the text in view: nothing stays folded away from it.
        code.folding.unfoldAll()
        const selected = area.selectedText
        if (selected.length > 0 && selected.indexOf("\n") < 0)
            search.pattern = selected
        search.active = true
        search.search(area.selectionStart)
        findPanel.field.forceActiveFocus()
        findPanel.field.selectAll()
    }

    function closeSearch() {
        search.active = false
        area.forceActiveFocus()
    }

    function save() {
        if (typeof page.saveCallback === "function" && page.changed)
            page.saveCallback(page, privy.currentTitle, area.text)
    }

    function importFromUrl() {
        Navigator.showDialog(page, Navigator.kitComponent("InputDialog"), {
            title: L10n["import"],
            labelText: L10n.url,
            value: "",
            maxLength: 2048,
            validator: text => EditorTools.urlError(text)
        }).then(value => {
            if (typeof value === "string")
                code.importUrl(value)
        })
    }

    function importFromFile() {
        code.importFile()
    }

    // The selection menu at point (in the editor's coordinates); nothing without items.
    function showContextMenu(point) {
        const items = EditorTools.menuItems(area.selectionStart, area.selectionEnd, area.length,
                                            page.readOnly)
        if (items.length === 0) {
            contextMenu.close()
            return
        }
        contextMenu.items = items
        const anchor = area.selectionStart !== area.selectionEnd
            ? area.positionToRectangle(area.selectionStart) : Qt.rect(point.x, point.y, 0, 0)
        const p = area.mapToItem(editorArea, anchor.x, anchor.y)
        contextMenu.anchorPoint = Qt.point(p.x, p.y)
        contextMenu.anchorBottom = p.y + Math.max(anchor.height, 0)
        contextMenu.open()
    }

    function runMenuItem(key) {
        contextMenu.close()
        privy.unfoldSelection()
        if (key === "copy")
            area.copy()
        else if (key === "paste")
            area.paste()
        else if (key === "cut")
            area.cut()
        else if (key === "selectAll")
            area.selectAll()
    }

    QtObject {
        id: privy
        // Decided once, when the page is made.
        property bool readOnly: true
        property string currentTitle: page.title
        property string reference: ""
        property bool textChanged: false
        property bool framed: false
        property bool loading: page.content === undefined || page.content === null || area.loading

        // Folded lines under a header the selection touches come back before a menu item changes
        // or copies the selection, so that the edit reaches them as the user sees them. (Keys
        // and input methods unfold what they edit in the view itself.)
        function unfoldSelection() {
            if (code.folding.foldCount > 0)
                code.folding.unfoldTouching(area.selectionStart, area.selectionEnd)
        }

        // Texts are compared in C++: a profile's text is megabytes, and JavaScript compares two
        // strings by hashing each whole.
        function compare() {
            textChanged = !area.textEquals(reference)
        }

        function takeContent() {
            if (typeof page.content !== "string" || EditorTools.sameText(page.content, reference))
                return
            reference = page.content
            // It arrives while the page is up: a long text's lines are found off the window's
            // thread.
            area.loadText(page.content)
        }
    }

    Component.onCompleted: {
        privy.readOnly = typeof page.saveCallback !== "function"
        if (typeof page.content === "string") {
            privy.reference = page.content
            area.text = page.content
        }
        area.cursorPosition = 0
    }
    // A caller's new text lands after the next frame, so that the page shows first.
    onContentChanged: Qt.callLater(privy.takeContent)

    Connections {
        target: page.Window.window
        enabled: !privy.framed
        function onFrameSwapped() { privy.framed = true }
    }

    CommonPopScope {
        popDecision: scope => typeof page.popCallback === "function"
            ? page.popCallback(page, privy.currentTitle, area.text) : true
    }

    titleDelegate: Component {
        TextField {
            objectName: "editorTitle"
            Accessible.name: L10n.name
            text: page.title
            readOnly: !page.titleEditable
            placeholderText: L10n.unnamed
            maximumLength: 20
            background: null
            leftPadding: 0
            topPadding: 0
            bottomPadding: 0
            verticalAlignment: TextInput.AlignVCenter
            font: page.mobile ? Theme.headlineSmall : Theme.titleLarge
            color: Theme.onSurface
            selectByMouse: page.titleEditable
            onTextChanged: privy.currentTitle = text
        }
    }

    actions: page.readOnly ? [moreBox] : [saveButton, moreBox]
    property Item saveButton: IconButton {
        objectName: "editorSave"
        iconName: "save"
        toolTip: L10n.save
        enabled: page.changed
        onClicked: page.save()
    }
    property Item moreBox: CommonPopupBox {
        id: more
        objectName: "editorMore"
        popup: Component {
            CommonPopupMenu {
                objectName: "editorMenu"
                items: {
                    const list = [
                        {label: L10n.search, iconName: "search", onPressed: () => page.openSearch()},
                        {label: L10n.undo, iconName: "undo",
                         onPressed: area.canUndo ? () => area.undo() : undefined},
                        {label: L10n.redo, iconName: "redo",
                         onPressed: area.canRedo ? () => area.redo() : undefined}
                    ]
                    if (page.supportRemoteDownload && !page.readOnly) {
                        list.push({label: L10n.externalFetch, iconName: "cloud_download", subItems: [
                            {label: L10n.importUrl, iconName: "link",
                             onPressed: () => page.importFromUrl()},
                            {label: L10n.importFile, iconName: "file_open",
                             onPressed: () => page.importFromFile()}
                        ]})
                    }
                    return list
                }
            }
        }
        IconButton {
            objectName: "editorMoreButton"
            iconName: "more_vert"
            toolTip: L10n.more
            onClicked: more.open()
        }
    }

    CodeDocument {
        id: code
        objectName: "editorCode"
        view: area
        dark: Theme.dark
        // Colours come after the first frame: the text shows as fast as a plain one.
        language: privy.framed && page.languages.length > 0 ? String(page.languages[0]) : ""
    }
    CodeSearch {
        id: search
        objectName: "editorSearch"
        view: area
        onResultChanged: {
            if (hasResult)
                area.select(matchStart, matchEnd)
        }
    }

    FindPanel {
        id: findPanel
        objectName: "findPanel"
        width: parent.width
        search: search
        mobile: page.mobile
        onCloseRequested: page.closeSearch()
    }

    // Atom One Light's or Dark's ground, text, gutter and selection, after the theme.
    readonly property color codeBackground: Theme.dark ? "#282c34" : "#fafafa"
    readonly property color codeText: Theme.dark ? "#abb2bf" : "#383a42"
    readonly property color codeLineNumber: Theme.dark ? "#636d83" : "#9d9d9f"
    readonly property color codeSelection: Theme.dark ? "#3e4451" : "#d0e0ff"

    Rectangle {
        id: editorArea
        objectName: "editorArea"
        y: findPanel.height
        width: parent.width
        height: parent.height - y
        color: page.codeBackground
        clip: true

        readonly property real lineHeight: area.lineHeight

        // Scrolls the least that shows rect (in the text's content coordinates).
        function reveal(rect: rect) {
            const bottom = Math.max(0, flick.contentHeight - flick.height)
            if (rect.y < flick.contentY)
                flick.contentY = Math.min(bottom, Math.max(0, rect.y - lineHeight))
            else if (rect.y + rect.height > flick.contentY + flick.height)
                flick.contentY = Math.min(bottom, rect.y + rect.height - flick.height + lineHeight)
            const right = Math.max(0, flick.contentWidth - flick.width)
            if (rect.x < flick.contentX)
                flick.contentX = Math.min(right, Math.max(0, rect.x - 32))
            else if (rect.x > flick.contentX + flick.width - 32)
                flick.contentX = Math.min(right, rect.x - flick.width + 64)
        }

        FontMetrics {
            id: metrics
            font: area.font
        }

        // Line numbers of the rows in view only, so that a long text costs no more than a short,
        // and right of them the folding markers. A folded region's lines are no rows, so a row's
        // number comes from the folding. The width follows the line count, known as soon as the
        // text is.
        Item {
            id: gutter
            objectName: "editorGutter"
            readonly property real foldWidth: 20
            width: metrics.advanceWidth("0")
                   * Math.max(2, String(code.folding.lineCount).length) + 16 + foldWidth
            height: parent.height
            clip: true

            readonly property int first: Math.max(0, Math.floor(
                (flick.contentY - area.topPadding) / editorArea.lineHeight))
            // Rows for a screenful, made with the page: a text arriving or growing reuses them
            // instead of having the repeater make them all again while the text loads.
            readonly property int rows: Math.max(0, Math.ceil(height / editorArea.lineHeight) + 1)
            readonly property int shown: Math.max(0, Math.min(area.lineCount - first, rows))
            readonly property int cursorLine: area.cursorRow

            Repeater {
                model: gutter.rows
                Item {
                    id: row
                    required property int index
                    readonly property int line: gutter.first + index
                    // 0: nothing to fold, 1: opens a region, 2: folded.
                    readonly property int marker: {
                        void code.folding.revision
                        return code.folding.marker(line)
                    }
                    readonly property bool used: index < gutter.shown
                    objectName: used ? "gutterRow" + line : ""
                    visible: used
                    y: area.topPadding + line * editorArea.lineHeight - flick.contentY
                    width: gutter.width
                    height: editorArea.lineHeight

                    Text {
                        objectName: "lineNumber"
                        textFormat: Text.PlainText
                        width: gutter.width - gutter.foldWidth - 4
                        height: parent.height
                        horizontalAlignment: Text.AlignRight
                        verticalAlignment: Text.AlignVCenter
                        text: {
                            void code.folding.revision
                            return row.used ? code.folding.lineNumber(row.line) + 1 : ""
                        }
                        font: area.font
                        color: row.line === gutter.cursorLine ? page.codeText : page.codeLineNumber
                    }
                    MouseArea {
                        objectName: "foldMarker"
                        x: gutter.width - gutter.foldWidth
                        width: gutter.foldWidth
                        height: parent.height
                        visible: row.marker > 0
                        cursorShape: Qt.PointingHandCursor
                        onClicked: code.folding.toggle(row.line)
                        // A button to a screen reader: what it does to the region, pressable.
                        Accessible.role: Accessible.Button
                        Accessible.name: row.marker === 2 ? L10n.unfold : L10n.fold
                        Accessible.onPressAction: code.folding.toggle(row.line)
                        Icon {
                            anchors.centerIn: parent
                            name: row.marker === 2 ? "chevron_right" : "expand_more"
                            size: Math.min(18, parent.height)
                            color: page.codeLineNumber
                        }
                    }
                }
            }
        }

        Flickable {
            id: flick
            objectName: "editorFlickable"
            x: gutter.width
            width: parent.width - x
            height: parent.height
            clip: true
            boundsBehavior: Flickable.StopAtBounds
            contentWidth: area.contentWidth + area.leftPadding + area.rightPadding
            contentHeight: area.contentHeight + area.topPadding + area.bottomPadding

            // It stays over the viewport and draws what scrolls there.
            CodeView {
                id: area
                objectName: "editorText"
                x: flick.contentX
                y: flick.contentY
                width: flick.width
                height: flick.height
                scrollX: flick.contentX
                scrollY: flick.contentY
                // The document by its title, and its text for a screen reader.
                Accessible.role: Accessible.EditableText
                Accessible.name: privy.currentTitle.length > 0 ? privy.currentTitle : L10n.unnamed
                Accessible.multiLine: true
                Accessible.readOnly: page.readOnly
                Accessible.editable: !page.readOnly
                Accessible.focusable: true
                Accessible.selectableText: true
                readOnly: page.readOnly
                font.family: EditorTools.monospaceFamily()
                font.pixelSize: Math.round(Theme.ap(Theme.bodyLarge.pixelSize))
                fillColor: page.codeBackground
                color: page.codeText
                selectionColor: page.codeSelection
                selectedTextColor: page.codeText
                leftPadding: 8
                rightPadding: 24
                topPadding: 8
                bottomPadding: 24
                onTextChanged: privy.compare()
                onRevealRequested: rect => editorArea.reveal(rect)

                Keys.onPressed: event => {
                    if (event.matches(StandardKey.Find)) {
                        page.openSearch()
                        event.accepted = true
                    } else if (event.matches(StandardKey.Save) && !page.readOnly) {
                        page.save()
                        event.accepted = true
                    }
                }

                TapHandler {
                    acceptedButtons: Qt.RightButton
                    onTapped: (point, button) => page.showContextMenu(point.position)
                }
                TapHandler {
                    acceptedDevices: PointerDevice.TouchScreen
                    onLongPressed: page.showContextMenu(point.position)
                }

                // The caret, blinking while the text has the focus.
                Rectangle {
                    id: caret
                    objectName: "editorCursor"
                    property bool lit: true
                    x: area.cursorRectangle.x
                    y: area.cursorRectangle.y
                    width: 2
                    height: area.cursorRectangle.height
                    color: page.codeText
                    visible: area.activeFocus && !page.readOnly && lit
                    Timer {
                        interval: 500
                        repeat: true
                        running: area.activeFocus && !page.readOnly && !FramePause.paused
                        onRunningChanged: caret.lit = true
                        onTriggered: caret.lit = !caret.lit
                    }
                    Connections {
                        target: area
                        function onCursorPositionChanged() { caret.lit = true }
                    }
                }
            }

            ScrollBar.vertical: CommonScrollBar {}
            ScrollBar.horizontal: CommonScrollBar {}
        }

        // The selection toolbar: one button per item, above the selection (below when no room).
        Popup {
            id: contextMenu
            objectName: "editorContextMenu"
            property var items: []
            property point anchorPoint: Qt.point(0, 0)
            property real anchorBottom: 0
            x: Math.max(8, Math.min(anchorPoint.x, editorArea.width - width - 8))
            y: anchorPoint.y - height - 8 >= 0 ? anchorPoint.y - height - 8 : anchorBottom + 8
            padding: 4
            closePolicy: Popup.CloseOnEscape | Popup.CloseOnPressOutside
            background: Rectangle {
                radius: 10
                color: Theme.surfaceContainerHigh
                border.width: 1
                border.color: Theme.outlineVariant
            }
            contentItem: Row {
                spacing: 2
                Repeater {
                    model: contextMenu.items
                    TextButton {
                        required property string modelData
                        objectName: "menu_" + modelData
                        text: {
                            void L10n.localeName
                            return L10n[modelData]
                        }
                        onClicked: page.runMenuItem(modelData)
                    }
                }
            }
            // Rebuilt on every edit or selection change; gone once nothing is selected.
            Connections {
                target: area
                enabled: contextMenu.opened
                function rebuild() {
                    const items = EditorTools.menuItems(area.selectionStart, area.selectionEnd,
                                                        area.length, page.readOnly)
                    if (items.length === 0 || area.selectionStart === area.selectionEnd)
                        contextMenu.close()
                    else
                        contextMenu.items = items
                }
                function onTextChanged() { rebuild() }
                function onSelectionStartChanged() { rebuild() }
                function onSelectionEndChanged() { rebuild() }
            }
        }
    }

    // While the caller loads the text.
    Rectangle {
        objectName: "editorLoading"
        anchors.fill: editorArea
        color: Theme.surface
        opacity: privy.loading ? 1 : 0
        visible: opacity > 0
        Behavior on opacity { NumberAnimation { duration: 300 } }
        Item {
            anchors.centerIn: parent
            width: 200
            height: 200
            CommonCircleLoading {
                anchors.centerIn: parent
                width: 48
                height: 48
            }
        }
    }
}
