import QtQuick
import QtTest
import Lumeri.Kit
import KitTest

KitTestCase {
    id: test
    name: "SuperGrid"
    width: 600
    height: 400

    Component {
        id: gridComponent
        SuperGrid {
            property int updates: 0
            width: 430
            crossAxisCount: 4
            mainAxisSpacing: 10
            crossAxisSpacing: 10
            items: [{name: "a", crossAxisCellCount: 1, mainAxisCellCount: 1},
                    {name: "b", crossAxisCellCount: 1, mainAxisCellCount: 1},
                    {name: "c", crossAxisCellCount: 1, mainAxisCellCount: 1},
                    {name: "d", crossAxisCellCount: 1, mainAxisCellCount: 1}]
            delegate: Rectangle {
                property var card
                color: "steelblue"
                Text { text: parent.card ? parent.card.name : "" }
            }
            onUpdated: ++updates
        }
    }

    function names(list) {
        return list.map(card => card.name)
    }

    function card(grid, i) {
        const found = findChild(grid, "superGridCard" + i)
        verify(found, "card " + i)
        return found
    }

    // How far card i is shown from its own slot.
    function shift(grid, i) {
        return findChild(card(grid, i), "superGridMover").transform[0]
    }

    function makeGrid() {
        const grid = createTemporaryObject(gridComponent, test)
        tryVerify(() => card(grid, 3).width > 0)
        compare(grid.updates, 1)
        return grid
    }

    // Card c dragged onto card a for 300 ms: a and b glide right, the drop saves c, a, b, d; a
    // save started during the flight waits for it and sees the new order.
    function test_dragHoverAndDrop() {
        const grid = makeGrid()
        const from = card(grid, 2)
        const over = card(grid, 0)
        const start = from.mapToItem(grid, 50, 50)
        const target = over.mapToItem(grid, 50, 50)
        mousePress(grid, start.x, start.y)
        for (let step = 1; step <= 10; ++step)
            mouseMove(grid, start.x + (target.x - start.x) * step / 10, start.y, -1, Qt.LeftButton)
        TestClock.advance(299)
        compare(shift(grid, 0).x, 0)
        TestClock.advance(1)
        tryCompare(shift(grid, 0), "x", 110)
        compare(shift(grid, 1).x, 110)
        compare(names(grid.currentItems), ["a", "b", "c", "d"])

        mouseRelease(grid, target.x, target.y)
        compare(names(grid.currentItems), ["c", "a", "b", "d"])
        compare(grid.updates, 1)
        let saved = null
        grid.isTransformCompleter().then(() => saved = names(grid.currentItems))
        tryCompare(grid, "updates", 2, 3000)
        tryVerify(() => saved !== null)
        compare(saved, ["c", "a", "b", "d"])
    }

    function test_deleteShrinksThenTheOthersCloseTheGap() {
        const grid = makeGrid()
        const badge = findChild(card(grid, 1), "superGridDelete")
        verify(badge.visible)
        mouseClick(badge)
        verify(!badge.visible)
        tryCompare(grid, "length", 3, 3000)
        compare(names(grid.currentItems), ["a", "c", "d"])
        compare(grid.updates, 2)
    }

    function test_addAppends() {
        const grid = makeGrid()
        grid.handleAdd({name: "e", crossAxisCellCount: 2, mainAxisCellCount: 1})
        compare(grid.length, 5)
        compare(grid.updates, 2)
        tryVerify(() => card(grid, 4).width > 200)
    }

    Component {
        id: scrolledComponent
        Flickable {
            width: 430
            height: 150
            contentHeight: inner.height
            readonly property alias grid: inner
            SuperGrid {
                id: inner
                width: 430
                crossAxisCount: 4
                mainAxisSpacing: 10
                crossAxisSpacing: 10
                items: Array.from({length: 12}, (_, i) => ({name: "n" + i, crossAxisCellCount: 1,
                                                             mainAxisCellCount: 1}))
                delegate: Rectangle { property var card; color: "steelblue" }
            }
        }
    }

    // A card dragged past the scroll view's bottom edge scrolls it on and stays under the
    // pointer; back inside, the scrolling stops.
    function test_dragPastTheEdgeScrolls() {
        const view = createTemporaryObject(scrolledComponent, test)
        const grid = view.grid
        tryVerify(() => card(grid, 11).width > 0)
        verify(grid.scrollView === view)
        const start = card(grid, 0).mapToItem(view, 50, 50)
        mousePress(view, start.x, start.y)
        for (let step = 1; step <= 10; ++step)
            mouseMove(view, start.x, start.y + 90 * step / 10, -1, Qt.LeftButton)
        tryVerify(() => view.contentY > 20, 2000)
        const feedback = findChild(grid, "superGridFeedback")
        const underPointer = feedback.mapToItem(view, 0, 0).y
        verify(underPointer > 0 && underPointer < 150, "the card stays in view: " + underPointer)
        mouseMove(view, start.x, 75, -1, Qt.LeftButton)
        const settled = view.contentY
        wait(100)
        verify(Math.abs(view.contentY - settled) < 1e-6)
        mouseRelease(view, start.x, 75)
    }
}
