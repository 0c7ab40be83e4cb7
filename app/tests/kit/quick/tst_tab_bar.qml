import QtQuick
import QtTest
import Lumeri.Kit
import KitTest

KitTestCase {
    name: "CommonTabBar"
    width: 400
    height: 200

    Component {
        id: barComponent
        CommonTabBar {
            id: bar
            property var requests: []
            x: 20
            y: 40
            width: 302
            values: ["rule", "global", "direct"]
            labels: ["Rule", "Global", "Direct"]
            groupValue: "rule"
            thumbColor: "white"
            onValueChanged: value => requests.push(value)
        }
    }

    Component {
        id: naturalBar
        CommonTabBar {
            values: [1, 2, 3]
            labels: ["Rule", "Global", "Direct"]
            groupValue: 1
        }
    }

    function makeBar(properties) {
        const bar = createTemporaryObject(barComponent, this, properties || {})
        verify(bar)
        tryVerify(() => bar.layoutCount > 0)
        return bar
    }

    // The centre of segment i (in drawing order).
    function centre(bar, i) {
        return i * (bar.segmentWidth + 1) + bar.segmentWidth / 2
    }

    function test_segmentsShareTheWidth() {
        const bar = makeBar()
        compare(bar.segmentWidth, 100)
        compare(bar.height, 28)
        // The thumb stands one past its segment on both sides.
        compare(bar.thumbRect, Qt.rect(-1, 0, 102, 28))
        // A bar without a width takes its natural one: the widest label plus 20, three times.
        const natural = createTemporaryObject(naturalBar, this)
        tryVerify(() => natural.layoutCount > 0)
        verify(natural.implicitWidth > 60)
        compare(natural.width, natural.implicitWidth)
        fuzzyCompare(natural.segmentWidth, (natural.width - 2) / 3, 1e-9)
    }

    function test_tapAsksForAnotherValueOnly() {
        const bar = makeBar()
        mouseClick(bar, centre(bar, 0), 14)
        compare(bar.requests, [])
        mouseClick(bar, centre(bar, 2), 14)
        compare(bar.requests, ["direct"])
        // The owner has not changed groupValue: the thumb stays.
        compare(bar.highlightedValue, "rule")
        compare(bar.pressedValue, undefined)
    }

    function test_withoutGroupValueThereIsNoThumb() {
        const bar = makeBar({groupValue: null})
        compare(bar.thumbRect.width, 0)
        mouseClick(bar, centre(bar, 0), 14)
        compare(bar.requests, ["rule"])
        // The next value shows the thumb on its segment at once, without a slide.
        bar.groupValue = "global"
        compare(bar.thumbRect, Qt.rect(100, 0, 102, 28))
    }

    function test_pressDimsUntilTooFar() {
        const bar = makeBar()
        mousePress(bar, centre(bar, 1), 14)
        compare(bar.pressedValue, "global")
        const label = Array.from(bar.children).find(c => c.index === 1 && c.text === "Global")
        verify(label)
        compare(label.pressed, true)
        // Dragging keeps the press while near, lets it go more than 50 outside the bar.
        mouseMove(bar, centre(bar, 1) + 20, 14, -1, Qt.LeftButton)
        compare(bar.pressedValue, "global")
        mouseMove(bar, centre(bar, 1), 28 + 49, -1, Qt.LeftButton)
        compare(bar.pressedValue, "global")
        mouseMove(bar, centre(bar, 1), 28 + 51, -1, Qt.LeftButton)
        compare(bar.pressedValue, undefined)
        compare(label.pressed, false)
        mouseRelease(bar, centre(bar, 1), 28 + 51)
        compare(bar.requests, [])
        compare(bar.highlightedValue, "rule")
    }

    function test_draggingTheThumb() {
        const bar = makeBar()
        mousePress(bar, centre(bar, 0), 14)
        verify(bar.thumbDragging)
        tryVerify(() => bar.thumbScale < 0.96)
        mouseMove(bar, centre(bar, 1), 14, -1, Qt.LeftButton)
        compare(bar.highlightedValue, "global")
        mouseMove(bar, centre(bar, 2), 14, -1, Qt.LeftButton)
        compare(bar.highlightedValue, "direct")
        // The segment under the finger shrinks with the thumb.
        const label = Array.from(bar.children).find(c => c.text === "Direct")
        tryVerify(() => label.contentScale < 0.96)
        // A new value from the owner during the drag is ignored.
        bar.groupValue = "global"
        compare(bar.highlightedValue, "direct")
        mouseRelease(bar, centre(bar, 2), 14)
        compare(bar.requests, ["direct"])
        verify(!bar.thumbDragging)
        tryCompare(bar, "thumbScale", 1)
        tryCompare(label, "contentScale", 1)
        // The owner keeps its value: the thumb stays until the owner says it again.
        compare(bar.highlightedValue, "direct")
        bar.groupValue = "global"
        compare(bar.highlightedValue, "global")
    }

    // A finger held still for 500 ms takes the thumb: a move shorter than the touch slop then
    // drags it; 1 ms earlier the same move is still part of a tap.
    function test_longPressHandsTheFingerToTheDrag() {
        for (const [held, highlighted] of [[499, "rule"], [500, "global"]]) {
            const bar = makeBar()
            const touch = touchEvent(bar)
            touch.press(0, bar, 95, 14).commit()
            TestClock.advance(held)
            touch.move(0, bar, 108, 14).commit()
            compare(bar.highlightedValue, highlighted, "held " + held)
            touch.release(0, bar, 108, 14).commit()
            TestClock.advance(1000)
            bar.destroy()
        }
    }

    function test_aSlideOnlyRepaints() {
        const bar = makeBar()
        wait(50)
        const layouts = bar.layoutCount
        let frames = 0
        let lastX = bar.thumbRect.x
        const positions = []
        bar.thumbRectChanged.connect(() => positions.push(bar.thumbRect.x))
        bar.groupValue = "direct"
        tryCompare(bar, "thumbRect", Qt.rect(201, 0, 102, 28), 2000)
        // Several frames on the way, each further right, none past the end.
        verify(positions.length > 3, positions.length)
        for (let i = 1; i < positions.length; ++i)
            verify(positions[i] >= positions[i - 1])
        compare(bar.layoutCount, layouts)
    }

    function test_courseChangesWithoutAJump() {
        const bar = makeBar()
        bar.groupValue = "direct"
        tryVerify(() => bar.thumbRect.x > 60)
        const where = bar.thumbRect.x
        bar.groupValue = "rule"
        // It turns back from where it was.
        verify(Math.abs(bar.thumbRect.x - where) < 40)
        tryCompare(bar, "thumbRect", Qt.rect(-1, 0, 102, 28), 2000)
    }

    function test_disabledSegments() {
        const bar = makeBar({disabledValues: ["direct"]})
        mouseClick(bar, centre(bar, 2), 14)
        compare(bar.requests, [])
        compare(bar.pressedValue, undefined)
    }

    function test_rightToLeft() {
        const bar = makeBar({mirrored: true})
        // The first value is drawn rightmost and positions map to their mirrored value.
        compare(bar.indexAt(centre(bar, 0)), 2)
        compare(bar.thumbRect, Qt.rect(201, 0, 102, 28))
        mouseClick(bar, centre(bar, 0), 14)
        compare(bar.requests, ["direct"])
    }

    function test_accessibilityTap() {
        const bar = makeBar({disabledValues: ["direct"]})
        bar.pressSegment(1)
        bar.pressSegment(2)
        compare(bar.requests, ["global"])
    }
}
