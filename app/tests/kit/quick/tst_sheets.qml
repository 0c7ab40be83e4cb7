import QtQuick
import QtQuick.Window
import QtTest
import Lumeri.Kit

KitTestCase {
    id: test
    name: "Sheets"
    width: 400
    height: 300

    Component {
        id: windowComponent
        Window {
            property alias stack: stack
            property alias inner: inner
            visible: true
            height: 700
            Row {
                anchors.fill: parent
                // The navigation beside the page.
                Rectangle {
                    id: rail
                    objectName: "rail"
                    width: 80
                    height: parent.height
                    color: "grey"
                }
                PageStack {
                    id: stack
                    width: parent.width - rail.width
                    height: parent.height
                    initialPage: Item {
                        PageStack {
                            id: inner
                            anchors.fill: parent
                            initialPage: Item {}
                        }
                    }
                }
            }
        }
    }

    Component {
        id: sheetContent
        AdaptiveSheetScaffold {
            title: "Details"
            implicitHeight: 300
            property int kindSeen: SheetProvider.type
        }
    }

    Component {
        id: sheetWithAction
        AdaptiveSheetScaffold {
            title: "Details"
            implicitHeight: 300
            actions: [{iconName: "add", onPressed: () => {}}]
        }
    }

    Component {
        id: floatingSheet
        AdaptiveSheetScaffold {
            title: "Long"
            floatingHeader: true
            implicitHeight: 500
            ListView {
                objectName: "sheetList"
                anchors.fill: parent
                topMargin: SheetProvider.topPadding
                model: 100
                delegate: Text { text: "row " + index; height: 40 }
            }
        }
    }

    // A sheet that runs its own page stack and closes through its pop callback.
    Component {
        id: nestedSheet
        Item {
            id: nested
            property alias stack: nestedStack
            SheetProvider.popCallback: result => Navigator.pop(nested, result)
            PageStack {
                id: nestedStack
                anchors.fill: parent
                initialPage: AdaptiveSheetScaffold { title: "First" }
            }
        }
    }

    // A sheet whose guard tells back from a tap outside, and answers no to both.
    Component {
        id: guardedSheet
        Item {
            property var asked: []
            implicitWidth: 300
            CommonPopScope {
                anchors.fill: parent
                popDecision: () => { parent.asked = parent.asked.concat(["back"]); return false }
                dismissDecision: () => { parent.asked = parent.asked.concat(["outside"]); return false }
            }
        }
    }

    function makeWindow(width) {
        const window = createTemporaryObject(windowComponent, test, {width: width})
        tryCompare(window, "width", width)
        waitForRendering(window.contentItem)
        return window
    }

    function child(root, name) {
        const found = findChild(root, name)
        verify(found, name)
        return found
    }

    function test_theFormFollowsTheWindowWidth_data() {
        return [{tag: "600", width: 600, bottom: true},
                {tag: "601", width: 601, bottom: false}]
    }

    function test_theFormFollowsTheWindowWidth(data) {
        const window = makeWindow(data.width)
        const from = window.stack.currentPage
        let result = "pending"
        Navigator.showSheet(from, sheetContent, {}).then(v => result = v)
        if (data.bottom) {
            // A drawer of the window, not a layer of the stack.
            compare(window.stack.depth, 1)
            const sheet = findChild(window.contentItem, "sheetHeader")
            verify(sheet)
            tryVerify(() => sheet.visible)
            keyClick(Qt.Key_Escape)
            tryVerify(() => result === undefined)
            return
        }
        compare(window.stack.depth, 2)
        const route = window.stack.currentRoute
        verify(route.blur)
        tryCompare(route, "progress", 1)
        const panel = child(route, "sideSheetPanel")
        compare(panel.width, 360)
        compare(panel.x, window.stack.width - 360)
        // The sheet shows close at the trailing end and its content sees the form.
        const close = child(panel, "sheetClose")
        compare(panel.children[panel.children.length - 1].item.kindSeen, SheetProvider.SideSheet)
        verify(close.mapToItem(panel, 0, 0).x > panel.width / 2)
        mouseClick(close)
        tryVerify(() => result === undefined)
        tryCompare(window.stack, "depth", 1)
    }

    function test_extendBlursOnlyWhenAskedAndForcePagePushes() {
        const window = makeWindow(1000)
        const from = window.stack.currentPage
        Navigator.showExtend(from, sheetContent, {}, {blur: false})
        verify(!window.stack.currentRoute.blur)
        window.stack.pop()
        tryCompare(window.stack, "depth", 1)

        Navigator.showExtend(from, sheetContent, {}, {forcePage: true})
        const route = window.stack.currentRoute
        compare(route.kind, "page")
        tryCompare(route, "progress", 1)
        // A page: the scaffold's back button, no close button.
        compare(findChild(route, "sheetClose").parent, null)
        verify(child(route, "sheetAutoBack").visible)
    }

    function test_anActionMovesCloseToTheLeadingEnd() {
        const window = makeWindow(1000)
        Navigator.showSheet(window.stack.currentPage, sheetWithAction, {})
        const route = window.stack.currentRoute
        tryCompare(route, "progress", 1)
        const panel = child(route, "sideSheetPanel")
        const close = child(panel, "sheetClose")
        verify(close.mapToItem(panel, 0, 0).x < panel.width / 2)
    }

    function test_theScrimCoversTheNearestStackOnly() {
        const window = makeWindow(1000)
        const inner = window.inner
        Navigator.showSheet(inner.currentPage, sheetContent, {})
        compare(inner.depth, 2)
        compare(window.stack.depth, 1)
        tryCompare(inner.currentRoute, "progress", 1)
        // The scrim lies in the inner stack: the rail beside it is not covered.
        const scrim = inner.currentRoute
        compare(scrim.parent, inner)
        compare(scrim.mapToItem(null, 0, 0).x, 80)
        // A tap on the scrim closes the sheet with no value.
        mouseClick(inner, 20, 20)
        tryCompare(inner, "depth", 1)
    }

    function test_halfWayTheSheetIsMostlyIn() {
        const window = makeWindow(1000)
        Navigator.showSheet(window.stack.currentPage, sheetContent, {})
        const route = window.stack.currentRoute
        route.progress = 0.5
        const panel = child(route, "sideSheetPanel")
        fuzzyCompare(window.stack.width - panel.x, 0.89 * 360, 2)
    }

    function test_nestedStackClosesOrGoesBack() {
        const window = makeWindow(1000)
        let result = "pending"
        Navigator.showSheet(window.stack.currentPage, nestedSheet, {}).then(v => result = v)
        const route = window.stack.currentRoute
        tryCompare(route, "progress", 1)
        const nested = child(route, "sideSheetPanel").children[1].item
        const first = nested.stack.currentPage
        compare(first.button, "close")
        Navigator.push(first, sheetContent)
        const second = nested.stack.currentPage
        tryCompare(nested.stack.currentRoute, "progress", 1)
        compare(second.button, "back")
        mouseClick(child(second, "sheetBack"))
        tryCompare(nested.stack, "depth", 1)
        compare(window.stack.depth, 2)
        // Close on the first page runs the pop callback: the whole sheet goes.
        first.safeNestedPop(5)
        tryVerify(() => result === 5)
    }

    function test_aGuardTellsBackFromATapOutside() {
        const window = makeWindow(1000)
        let result = "pending"
        Navigator.showSheet(window.stack.currentPage, guardedSheet, {}).then(v => result = v)
        const route = window.stack.currentRoute
        tryCompare(route, "progress", 1)
        const content = child(route, "sideSheetPanel").children[1].item
        mouseClick(window.contentItem, 200, 300) // the scrim beside the panel
        compare(content.asked, ["outside"])
        Navigator.maybePop(content)
        compare(content.asked, ["outside", "back"])
        keyClick(Qt.Key_Escape) // Escape counts as a tap outside
        compare(content.asked, ["outside", "back", "outside"])
        compare(result, "pending")
        Navigator.pop(content, 3) // code closes it without asking
        tryVerify(() => result === 3)
    }

    function test_theFloatingHeaderTurnsTranslucentPastSix() {
        const window = makeWindow(420)
        Navigator.showSheet(window.stack.currentPage, floatingSheet, {}, {isScrollControlled: true})
        const header = findChild(window.contentItem, "sheetHeader")
        tryVerify(() => header && header.visible)
        const list = child(window.contentItem, "sheetList")
        compare(list.topMargin, 68)
        const opaque = header.color
        list.contentY = list.originY + 10
        tryVerify(() => header.color.a < 0.7)
        list.contentY = list.originY + 6
        tryVerify(() => Qt.colorEqual(header.color, opaque))
        keyClick(Qt.Key_Escape)
    }
}
