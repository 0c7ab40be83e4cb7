import QtQuick
import QtTest
import Lumeri.Kit

KitTestCase {
    id: test
    name: "ScrollToEndBox"
    width: 300
    height: 300

    Component {
        id: listWithBox
        Item {
            id: view
            property alias list: list
            property alias box: box
            property int userScrolls: 0
            property int ends: 0
            width: 200
            height: 200
            ListView {
                id: list
                anchors.fill: parent
                model: 40
                delegate: Rectangle { width: 200; height: 30; color: index % 2 ? "grey" : "white" }
            }
            ScrollToEndBox {
                id: box
                flickable: list
                onUserScrolled: view.userScrolls++
                onScrolledToEnd: view.ends++
            }
        }
    }

    Component {
        id: clampedList
        Flickable {
            id: clamped
            width: 200
            height: 200
            contentHeight: 1000
            NextClampingScrollPhysics { flickable: clamped }
        }
    }

    function test_shrunkContentIsPutBackAtItsEdgeAtOnce() {
        const list = createTemporaryObject(clampedList, test)
        compare(list.boundsBehavior, Flickable.StopAtBounds)
        list.contentY = 800
        list.contentHeight = 500
        compare(list.contentY, 300)
        list.contentHeight = 100
        compare(list.contentY, 0)
    }

    function atEnd(list) {
        return Math.abs(list.contentY - (list.originY + list.contentHeight - list.height)) < 0.5
    }

    function test_enablingScrollsOnceAndEqualDataDoesNot() {
        const view = createTemporaryObject(listWithBox, test)
        view.box.dataSource = ["a", "b"]
        view.box.enabled = true
        tryVerify(() => atEnd(view.list), 2000)
        tryCompare(view, "ends", 1)
        // A scroll the box started is not the user's.
        compare(view.userScrolls, 0)
        view.list.contentY = 0
        view.box.dataSource = ["a", "b"]
        wait(300)
        compare(view.list.contentY, 0)
        compare(view.ends, 1)
        view.box.dataSource = ["a", "b", "c"]
        tryVerify(() => atEnd(view.list), 2000)
        tryCompare(view, "ends", 2)
    }

    function test_enablingAtTheEndCompletesWithoutMoving() {
        const view = createTemporaryObject(listWithBox, test)
        view.list.positionViewAtEnd()
        const y = view.list.contentY
        view.box.enabled = true
        tryCompare(view, "ends", 1)
        compare(view.list.contentY, y)
        compare(view.userScrolls, 0)
    }

    function test_theUsersDragTellsTheOwner() {
        const view = createTemporaryObject(listWithBox, test)
        view.box.enabled = true
        tryCompare(view, "ends", 1)
        mouseDrag(view.list, 100, 150, 0, -80)
        tryVerify(() => view.userScrolls > 0, 1000)
    }

    // The box's own ease must not take the list back to the end from under the user's hand,
    // nor the ease that turning auto-scroll on starts.
    function test_theUsersScrollStopsTheEaseToTheEnd_data() {
        return [{tag: "a scroll asked for", enable: false}, {tag: "turning on", enable: true}]
    }
    function test_theUsersScrollStopsTheEaseToTheEnd(data) {
        const view = createTemporaryObject(listWithBox, test)
        view.list.positionViewAtBeginning()
        // The turn comes while the scroll waits for its frame or has just begun: either way
        // the box must drop it, whatever the machine's load.
        if (data.enable)
            view.box.enabled = true
        else
            view.box.scrollToEnd()
        mouseWheel(view.list, 100, 100, 0, -120)
        tryVerify(() => view.userScrolls > 0, 1000)
        verify(!view.box.scrolling)
        tryVerify(() => !view.list.moving, 2000)
        wait(300)
        verify(!atEnd(view.list), "contentY " + view.list.contentY)
        compare(view.ends, 0)
    }

    function test_withoutAListItStillCompletes() {
        const view = createTemporaryObject(listWithBox, test)
        view.box.flickable = null
        view.box.scrollToEnd()
        tryCompare(view, "ends", 1)
    }

    function test_disabledEntriesCauseNoScroll() {
        const view = createTemporaryObject(listWithBox, test)
        view.box.dataSource = ["a"]
        view.box.dataSource = ["a", "b"]
        wait(200)
        compare(view.ends, 0)
        compare(view.list.contentY, view.list.originY)
    }

    // A list laid out in reverse (newest at the top) has its far end at its top.
    function test_aReversedListsFarEndIsItsTop() {
        const view = createTemporaryObject(listWithBox, test)
        view.box.reversed = true
        view.list.positionViewAtEnd()
        verify(view.list.contentY > view.list.originY + 100)
        view.box.dataSource = ["a"]
        view.box.enabled = true
        tryVerify(() => Math.abs(view.list.contentY - view.list.originY) < 0.5, 2000)
        tryCompare(view, "ends", 1)
        compare(view.userScrolls, 0)
        view.list.positionViewAtEnd()
        view.box.dataSource = ["a", "b"]
        tryVerify(() => Math.abs(view.list.contentY - view.list.originY) < 0.5, 2000)
        tryCompare(view, "ends", 2)
    }
}
