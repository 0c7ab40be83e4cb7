import QtQuick
import QtQuick.Window
import QtTest
import Lumeri.Kit

KitTestCase {
    id: test
    name: "CommonScaffold"
    width: 800
    height: 600

    property var searches: []
    property var keywordUpdates: []

    Component {
        id: searchPage
        CommonScaffold {
            width: 800
            height: 600
            title: "Requests"
            searchState: ({onSearch: text => test.searches.push(text), autoAddSearch: true,
                           query: undefined})
            onKeywordsUpdate: keywords => test.keywordUpdates.push(keywords)
            ListView {
                objectName: "content"
                anchors.fill: parent
                model: 100
                delegate: Text {
                    required property int index
                    height: 40
                    text: "row " + index
                    // A row adds the text the user picked.
                    function pick() { ScaffoldScope.scaffold.addKeyword(text) }
                }
            }
            floatingActionButton: CommonFloatingActionButton {
                objectName: "fab"
                iconName: "add"
                text: "Add"
            }
        }
    }

    Component {
        id: stackComponent
        PageStack {
            width: 800
            height: 600
            initialPage: Item {}
        }
    }

    Component {
        id: mobileWindow
        Window {
            property alias scaffold: scaffold
            property alias holder: holder
            visible: true
            width: 420
            height: 700
            Item {
                id: holder
                anchors.fill: parent
                CommonScaffold {
                    id: scaffold
                    anchors.fill: parent
                    title: "Node"
                }
            }
        }
    }

    Component {
        id: glassActions
        ActionRow {
            id: actions
            glass: true
            property bool selecting: false
            property Item remove: IconButton {
                objectName: "delete"
                iconName: "delete"
                visible: actions.selecting
            }
            property Item add: TonalButton {
                objectName: "add"
                text: "Add"
                visible: !actions.selecting
            }
            items: [remove, add]
        }
    }

    Component {
        id: looseFab
        CommonFloatingActionButton { iconName: "add"; text: "Add" }
    }

    function init() {
        failOnWarning(/.?/)
        searches = []
        keywordUpdates = []
    }

    function child(root, name) {
        const found = findChild(root, name)
        verify(found, name)
        return found
    }

    function makePage(properties) {
        const page = createTemporaryObject(searchPage, test, properties || {})
        verify(page)
        waitForRendering(page)
        return page
    }

    function test_closeEmptiesTheFieldThenLeaves() {
        const page = makePage()
        verify(!page.searching)
        const button = child(page, "scaffoldSearchButton")
        mouseClick(button)
        verify(page.searching)
        const field = child(page, "scaffoldSearch")
        tryVerify(() => field.activeFocus)
        keyClick(Qt.Key_A)
        keyClick(Qt.Key_B)
        keyClick(Qt.Key_C)
        compare(searches, ["a", "ab", "abc"])
        mouseClick(child(page, "scaffoldClose"))
        compare(field.text, "")
        compare(searches[searches.length - 1], "")
        verify(page.searching)
        mouseClick(child(page, "scaffoldClose"))
        verify(!page.searching)
    }

    // A screen reader hears what the bar's close button does and presses it as a click does:
    // "Clear" empties the field, then "Close" leaves search mode.
    function test_theCloseButtonIsNamedByWhatItDoes() {
        const page = makePage()
        page.enterSearch()
        const close = child(page, "scaffoldClose")
        compare(close.Accessible.name, "Close")
        page.searchField.text = "x"
        compare(close.Accessible.name, "Clear")
        close.Accessible.pressAction()
        compare(page.searchField.text, "")
        verify(page.searching)
        compare(close.Accessible.name, "Close")
        close.Accessible.pressAction()
        verify(!page.searching)
    }

    function test_backInSearchModeLeavesItAndKeepsThePage() {
        const page = makePage()
        page.enterSearch()
        page.searchField.text = "x"
        mouseClick(child(page, "scaffoldBack"))
        verify(!page.searching)
        compare(page.searchField.text, "")
        compare(searches, [""])
    }

    function test_searchTakesAtMost256Characters() {
        const page = makePage()
        page.enterSearch()
        page.searchField.text = "a".repeat(300)
        compare(page.searchField.text.length, 256)
    }

    function test_aPopWhileSearchingOnlyLeavesSearchMode() {
        const stack = createTemporaryObject(stackComponent, test)
        Navigator.push(stack.currentPage, searchPage)
        const page = stack.currentPage
        tryCompare(stack.currentRoute, "progress", 1)
        page.enterSearch()
        // A pushed page without a back action gets the standard back button.
        verify(child(page, "scaffoldBack").visible)
        verify(!stack.maybePop())
        tryVerify(() => !page.searching)
        compare(stack.depth, 2)
        verify(stack.maybePop())
        tryCompare(stack, "depth", 1)
    }

    function test_keywordsAreAddedOnceAndDeletedByTheirChips() {
        const page = makePage()
        const area = child(page, "scaffoldKeywords")
        compare(area.height, 0)
        // The first frame tells the empty list.
        tryCompare(test, "keywordUpdates", [[]])
        page.addKeyword("example.com")
        tryCompare(test, "keywordUpdates", [[], ["example.com"]])
        verify(area.height > 0)
        page.addKeyword("example.com")
        wait(100)
        compare(keywordUpdates.length, 2)
        // The chip's delete button.
        const chips = Array.from(area.children[0].children).filter(c => c.deletable === true)
        compare(chips.length, 1)
        chips[0].triggered()
        tryCompare(test, "keywordUpdates", [[], ["example.com"], []])
        compare(area.height, 0)
    }

    function test_rowsReachTheirScaffold() {
        const page = makePage()
        const list = child(page, "content")
        const row = list.itemAtIndex(3)
        row.pick()
        compare(page.keywords, ["row 3"])
    }

    function test_scrollingFoldsTheButtonsLabel() {
        const page = makePage()
        const fab = child(page, "fab")
        const label = child(fab, "fabLabel")
        verify(fab.extended)
        const list = child(page, "content")
        mouseDrag(list, 400, 400, 0, -200)
        tryVerify(() => !fab.extended)
        tryCompare(label, "width", 0)
        tryCompare(label, "opacity", 0.4)
        mouseDrag(list, 400, 200, 0, 150)
        tryVerify(() => fab.extended)
        tryVerify(() => label.width > 0)
        // Outside a scaffold the label shows.
        const loose = createTemporaryObject(looseFab, test)
        verify(loose.extended)
    }

    function test_searchButtonOnlyWhenAskedAndOpeningInSearchMode() {
        const page = makePage({searchState: {onSearch: () => {}, autoAddSearch: false, query: ""}})
        verify(page.searching)
        page.handleExitSearching()
        verify(!page.searching)
        compare(child(page, "scaffoldSearchButton").parent, null)
    }

    function test_mobileTitleIsCentredOnlyWithABackAction() {
        const window = createTemporaryObject(mobileWindow, test)
        tryCompare(window, "width", 420)
        const scaffold = window.scaffold
        compare(scaffold.appBarItem.height, 76)
        const title = child(scaffold, "scaffoldTitle")
        verify(!child(scaffold, "scaffoldMobileBack").visible)
        compare(title.x, 16)
        let backs = 0
        window.holder.ScaffoldScope.backAction = () => backs += 1
        verify(scaffold.hasBackAction)
        const back = child(scaffold, "scaffoldMobileBack")
        verify(back.visible)
        compare(back.width, 46)
        tryCompare(title, "x", (scaffold.width - title.width) / 2)
        mouseClick(back)
        compare(backs, 1)
    }

    // A hidden action leaves neither its glass card nor a gap, and shows again when asked.
    function test_hiddenActionsTakeNoSlotInTheGlassRow() {
        const row = createTemporaryObject(glassActions, test)
        const add = row.add
        const remove = row.remove
        const addSlot = add.width > 46 ? add.width + 14 : 46
        tryCompare(row, "width", addSlot + 10 + 20)
        row.selecting = true
        verify(remove.visible)
        verify(!add.visible)
        tryCompare(row, "width", 46 + 20)
        row.selecting = false
        verify(add.visible)
        tryCompare(row, "width", addSlot + 10 + 20)
    }
}
