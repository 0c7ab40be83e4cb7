import QtQuick
import QtQuick.Window
import QtTest
import Lumeri.Kit

KitTestCase {
    id: test
    name: "PageStack"
    width: 400
    height: 300

    Component {
        id: stackComponent
        PageStack {
            width: 400
            height: 300
            initialPage: Rectangle { color: "white" }
        }
    }

    Component {
        id: plainPage
        Rectangle { color: "grey" }
    }

    // A page whose back requests wait for `answer()`.
    Component {
        id: guardedPage
        Item {
            id: page
            property int asked: 0
            property var answer: null
            property alias scope: scope
            CommonPopScope {
                id: scope
                anchors.fill: parent
                popDecision: () => {
                    page.asked += 1
                    return new Promise(resolve => page.answer = resolve)
                }
            }
        }
    }

    Component {
        id: windowComponent
        Window {
            property alias stack: stack
            visible: true
            height: 300
            PageStack {
                id: stack
                anchors.fill: parent
                initialPage: Rectangle { color: "white" }
            }
        }
    }

    Component {
        id: dialogContent
        Rectangle {
            implicitWidth: 200
            implicitHeight: 100
            width: implicitWidth
            height: implicitHeight
        }
    }

    Component {
        id: slidingStack
        PageStack {
            width: 400
            height: 300
            pageTransition: "fadeAndSlide"
            initialPage: Rectangle { color: "white" }
        }
    }

    // The custom editors' sheet pages: a page rises a quarter of the height while it fades in
    // (slower than linear at first), over 300 ms; the page it covers fades to 0.1, and back.
    function test_fadeAndSlidePagesRiseOverAPageThatFadesAway() {
        const stack = createTemporaryObject(slidingStack, test)
        const under = stack.routes[0]
        Navigator.push(stack.currentPage, plainPage)
        const route = stack.currentRoute
        compare(route.transition, "fadeAndSlide")
        compare(route.enterDuration, 300)
        compare(route.holder.y, 75)
        compare(route.holder.opacity, 0)
        tryVerify(() => route.progress > 0.3 && route.progress < 0.7)
        const p = route.progress
        verify(route.holder.y > 0 && route.holder.y < 75, route.holder.y)
        verify(route.holder.opacity < p, route.holder.opacity + " at " + p)
        verify(under.holder.opacity < 1 && under.holder.opacity > 0.1, under.holder.opacity)
        tryCompare(route, "progress", 1)
        compare(route.holder.y, 0)
        compare(route.holder.opacity, 1)
        fuzzyCompare(under.holder.opacity, 0.1, 0.001)
        // Back: the covered page comes back to full opacity.
        verify(stack.pop())
        tryCompare(stack, "depth", 1)
        compare(under.holder.opacity, 1)
    }

    // The window's outermost stack takes the mouse's back button and Alt+Left as back requests:
    // the top page's guard is asked, as with the kit's back controls.
    function test_backButtonAndAltLeftAskTheTopPagesGuard() {
        const stack = createTemporaryObject(stackComponent, test, {handlesBackKeys: true})
        Navigator.push(stack.currentPage, guardedPage)
        const page = stack.currentPage
        tryCompare(stack.currentRoute, "progress", 1)
        mouseClick(stack, 200, 150, Qt.BackButton)
        compare(page.asked, 1)
        page.answer(true)
        tryCompare(stack, "depth", 1)

        Navigator.push(stack.currentPage, guardedPage)
        const second = stack.currentPage
        tryCompare(stack.currentRoute, "progress", 1)
        keyClick(Qt.Key_Left, Qt.AltModifier)
        compare(second.asked, 1)
        second.answer(false)
        wait(50)
        compare(stack.depth, 2)

        // An inner stack leaves the keys to the outermost one.
        const inner = createTemporaryObject(stackComponent, test)
        compare(inner.handlesBackKeys, false)
    }

    function makeStack() {
        const stack = createTemporaryObject(stackComponent, test)
        verify(stack)
        compare(stack.depth, 1)
        return stack
    }

    function test_pushAnswersWithThePoppedValue() {
        const stack = makeStack()
        let result = "pending"
        Navigator.push(stack.currentPage, plainPage).then(value => result = value)
        compare(stack.depth, 2)
        verify(Navigator.canPop(stack.currentPage))
        verify(Navigator.pop(stack.currentPage, 42))
        tryVerify(() => result === 42)
        tryCompare(stack, "depth", 1)
        // The first page stays.
        verify(!Navigator.pop(stack.currentPage, 1))
        verify(!stack.canPop())

        let second = "pending"
        Navigator.push(stack.currentPage, plainPage).then(value => second = value)
        verify(stack.maybePop())
        tryVerify(() => second === undefined)
    }

    // A page table in C++ hands out url values, not texts: the stack loads them like a text.
    function test_pushLoadsAUrlValue() {
        const stack = makeStack()
        const page = Qt.resolvedUrl("qrc:/qt/qml/Lumeri/Kit/NullStatus.qml")
        verify(typeof page !== "string")
        Navigator.push(stack.currentPage, page, {label: "empty"})
        compare(stack.depth, 2)
        compare(stack.currentPage.label, "empty")
    }

    function test_theViewIsReadOnceWhenPushing_data() {
        return [{tag: "600 wide", width: 600, transition: "sharedAxis"},
                {tag: "601 wide", width: 601, transition: "fade"}]
    }

    function test_theViewIsReadOnceWhenPushing(data) {
        const window = createTemporaryObject(windowComponent, test, {width: data.width})
        tryCompare(window, "width", data.width)
        Navigator.push(window.stack.currentPage, plainPage)
        const route = window.stack.currentRoute
        compare(route.transition, data.transition)
        compare(route.enterDuration, 200)
        // The route keeps its motion when the window changes.
        window.width = data.width === 600 ? 900 : 400
        tryCompare(route, "progress", 1)
        compare(route.transition, data.transition)
    }

    function test_anAsyncYesPopsOnceWhenItArrives() {
        const stack = makeStack()
        Navigator.push(stack.currentPage, guardedPage)
        const page = stack.currentPage
        // Two back requests while the first decision is pending.
        verify(!stack.maybePop())
        const first = page.answer
        verify(!stack.maybePop())
        const second = page.answer
        compare(page.asked, 2)
        compare(stack.depth, 2)
        first(true)
        tryCompare(stack, "depth", 1)
        // A later yes from the other request finds the page gone: nothing more is closed.
        Navigator.push(stack.currentPage, plainPage)
        compare(stack.depth, 2)
        second(true)
        wait(50)
        compare(stack.depth, 2)
    }

    function test_aYesAfterThePageWentClosesNothing() {
        const stack = makeStack()
        Navigator.push(stack.currentPage, guardedPage)
        const page = stack.currentPage
        verify(!stack.maybePop())
        const answer = page.answer
        // Closed by other means while the decision is pending.
        verify(stack.pop())
        tryCompare(stack, "depth", 1)
        Navigator.push(stack.currentPage, plainPage)
        answer(true)
        wait(50)
        compare(stack.depth, 2)
    }

    function test_aNoKeepsThePage() {
        const stack = makeStack()
        Navigator.push(stack.currentPage, guardedPage)
        const page = stack.currentPage
        verify(!stack.maybePop())
        page.answer(false)
        wait(50)
        compare(stack.depth, 2)
        compare(stack.currentPage, page)
    }

    function test_dialogsDimTheirStackAndEscapeClosesThem() {
        const stack = makeStack()
        let result = "pending"
        Navigator.showDialog(stack.currentPage, dialogContent, {}, {filter: false}).then(v => result = v)
        compare(stack.depth, 2)
        const route = stack.currentRoute
        compare(route.kind, "layer")
        compare(route.enterDuration, 150)
        compare(route.exitDuration, 75)
        tryCompare(route, "progress", 1)
        compare(Qt.colorEqual(route.barrierColor, Qt.rgba(0, 0, 0, 0.38)), true)
        keyClick(Qt.Key_Escape)
        tryVerify(() => result === undefined)
        tryCompare(stack, "depth", 1)
        // Escape on a page goes nowhere: no page is closed by a stray key.
        Navigator.push(stack.currentPage, plainPage)
        tryCompare(stack.currentRoute, "progress", 1)
        keyClick(Qt.Key_Escape)
        wait(50)
        compare(stack.depth, 2)
    }

    function test_keepScopeKeepsOnlyWhenAsked() {
        const keep = createTemporaryObject(keepComponent, test, {keep: true})
        const drop = createTemporaryObject(keepComponent, test, {keep: false})
        for (const scope of [keep, drop]) {
            scope.shown = true
            verify(scope.item)
            scope.item.value = 7
            scope.shown = false
        }
        compare(keep.item.value, 7)
        compare(drop.item, null)
        drop.shown = true
        compare(drop.item.value, 0)
    }

    Component {
        id: keepComponent
        KeepScope {
            page: Component { Item { property int value: 0 } }
        }
    }
}
