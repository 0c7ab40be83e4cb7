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
}
