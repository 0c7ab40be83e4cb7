import QtQuick
import QtTest
import Lumeri.Kit

KitTestCase {
    id: test
    name: "EffectGestureDetector"
    width: 300
    height: 300

    Component {
        id: heldCard
        Item {
            id: view
            property int clicks: 0
            property int holds: 0
            property alias card: card
            width: 200
            height: 200
            EffectGestureDetector {
                id: detector
                width: 120
                height: 120
                onLongPressed: view.holds++
                CommonCard {
                    id: card
                    width: 120
                    height: 120
                    onClicked: view.clicks++
                    onPressAndHold: {}
                }
            }
        }
    }

    function contentOf(view) {
        const found = findChild(view, "effectContent")
        verify(found)
        return found
    }

    // The detector only watches: a card inside keeps its taps.
    function test_aTapReachesTheChild() {
        const view = createTemporaryObject(heldCard, test)
        mouseClick(view.card)
        compare(view.clicks, 1)
        compare(view.holds, 0)
        compare(contentOf(view).scale, 1)
    }

    function test_aLongPressShrinksTheChildUntilItEnds() {
        const view = createTemporaryObject(heldCard, test)
        mousePress(view.card)
        tryCompare(view, "holds", 1, 3000)
        tryCompare(contentOf(view), "scale", 0.95, 1000)
        mouseRelease(view.card)
        tryCompare(contentOf(view), "scale", 1, 1000)
        compare(view.clicks, 0, "the release that ends a long press is no tap")
    }

    function test_aDragIsNoLongPress() {
        const view = createTemporaryObject(heldCard, test)
        mousePress(view.card, 10, 10)
        mouseMove(view.card, 60, 60)
        wait(1200)
        mouseRelease(view.card, 60, 60)
        compare(view.holds, 0)
        compare(contentOf(view).scale, 1)
    }
}
