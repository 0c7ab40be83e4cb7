import QtQuick
import QtTest
import Lumeri.Kit

KitTestCase {
    id: test
    name: "Motion"
    width: 400
    height: 400

    Component {
        id: red
        Rectangle { implicitWidth: 20; implicitHeight: 20; color: "red" }
    }
    Component {
        id: blue
        Rectangle { implicitWidth: 30; implicitHeight: 30; color: "blue" }
    }
    Component {
        id: loading
        CommonCircleLoading {}
    }
    Component {
        id: ticker
        TickBuilder { period: 20 }
    }

    function cleanup() {
        FramePause.paused = false
    }

    // While the window's frames are paused the loading star stands still and tickers stop;
    // on resume both run again and a ticker counts at once.
    function test_pausedFramesStopEndlessAnimationsAndTickers() {
        const star = createTemporaryObject(loading, test)
        const tick = createTemporaryObject(ticker, test)
        tryVerify(() => star.spinning)
        tryVerify(() => tick.tick > 0)
        FramePause.paused = true
        verify(!star.spinning)
        const stopped = tick.tick
        wait(100)
        compare(tick.tick, stopped)
        FramePause.paused = false
        compare(tick.tick, stopped + 1)
        verify(star.spinning)
        tryVerify(() => tick.tick > stopped + 1)
    }

    Component {
        id: fadeBox
        FadeBox { width: 100; height: 100 }
    }
    Component {
        id: crossSlide
        AnimatedCrossSlide {
            width: 200
            first: Rectangle { width: 200; height: 40; color: "red" }
            second: Rectangle { width: 200; height: 90; color: "blue" }
        }
    }
    Component {
        id: expandIcon
        CommonExpandIcon {}
    }
    Component {
        id: enterBox
        FadeScaleEnterBox {
            Rectangle { width: 200; height: 60; color: "green" }
        }
    }

    function slots(switcher) {
        let n = 0
        for (let i = 0; i < switcher.children.length; ++i) {
            if (switcher.children[i].hasOwnProperty("leaving"))
                ++n
        }
        return n
    }

    function test_sameChildStartsNothing() {
        const box = createTemporaryObject(fadeBox, test, {"sourceComponent": red, "key": 1})
        compare(slots(box), 1)
        const shown = box.currentItem
        box.key = 1
        box.sourceComponent = red
        compare(slots(box), 1)
        compare(box.currentItem, shown)
    }

    function test_twoReplacementsFadeOutTogether() {
        const box = createTemporaryObject(fadeBox, test, {"sourceComponent": red, "key": 1})
        box.sourceComponent = blue
        wait(50)
        box.key = 2
        compare(slots(box), 3)
        let leaving = 0
        for (let i = 0; i < box.children.length; ++i) {
            if (box.children[i].leaving)
                ++leaving
        }
        compare(leaving, 2)
        // The newest is on top and fully shown at the end; the outgoing ones are gone.
        tryVerify(() => box.children.length === 1, 1000)
        compare(box.currentItem.color, Qt.color("blue"))
    }

    function test_crossSlideCreatedWithTheSecondShowsItAtOnce() {
        const slide = createTemporaryObject(crossSlide, test, {"showSecond": true})
        compare(slide.progress, 1)
        compare(slide.secondValue, 1)
        compare(slide.height, 90)
    }

    function test_crossSlideReversesFromWhereItIs() {
        const slide = createTemporaryObject(crossSlide, test)
        compare(slide.progress, 0)
        compare(slide.height, 40)
        slide.showSecond = true
        tryVerify(() => slide.progress > 0.3, 1000)
        slide.showSecond = false
        const from = slide.progress
        verify(from < 1)
        // Back from where it stood, not from either end (a loaded machine may skip frames).
        tryVerify(() => slide.progress < from, 1000)
        tryCompare(slide, "progress", 0, 1000)
        tryCompare(slide, "height", 40, 1000)
    }

    function test_expandIconCreatedExpandedPointsUp() {
        const icon = createTemporaryObject(expandIcon, test, {"expanded": true})
        compare(icon.rotation, 180)
        icon.expanded = false
        tryCompare(icon, "rotation", 0, 1000)
    }

    function test_enterBoxFadesAndScalesInOnce() {
        const box = createTemporaryObject(enterBox, test)
        compare(box.width, 200)
        compare(box.height, 60)
        const holder = box.children[0]
        verify(holder.opacity < 1)
        tryCompare(holder, "opacity", 1, 1000)
        tryCompare(holder, "scale", 1, 1000)
    }
}
