import QtQuick
import QtQuick.Controls.Material
import QtTest
import Lumeri.Kit

KitTestCase {
    id: test
    name: "Controls"
    width: 400
    height: 400

    Component {
        id: maskedField
        DisabledMask {
            property alias field: field
            TextField { id: field; width: 200 }
        }
    }
    Component {
        id: limitedField
        TextField { width: 200; TextInputLimits.limit: 5 }
    }
    Component {
        id: ticker
        TickBuilder { period: 30 }
    }
    Component {
        id: loading
        CommonCircleLoading {}
    }
    Component {
        id: dismissible
        ExternalDismissible {
            property int dismissals: 0
            width: 200
            onDismissed: dismissals++
            Rectangle { width: 200; height: 40 }
        }
    }
    Component {
        id: section
        MobileGlassSection {
            width: 300
            property alias rowCount: rowRepeater.model
            Repeater {
                id: rowRepeater
                model: 3
                delegate: Rectangle { width: 200; height: 50 }
            }
        }
    }
    Component {
        id: card
        CommonCard {
            property int presses: 0
            width: 200
            height: 100
            onClicked: presses++
            Rectangle { objectName: "content"; width: 40; height: 20 }
        }
    }
    Component {
        id: marker
        Rectangle { objectName: "marker" }
    }
    Component {
        id: navigation
        MobileGlassNavigationBar {
            width: 400
            destinations: [{"icon": "home", "label": "Home"}, {"icon": "person", "label": "Me"}]
        }
    }

    // Typing into a full field changes nothing, wherever the cursor is; with room left the
    // character goes in where it was typed.
    function test_aFullFieldRefusesTheTypedCharacterAndKeepsTheCursor() {
        const field = createTemporaryObject(limitedField, test)
        field.text = "12345"
        field.forceActiveFocus()
        field.cursorPosition = 0
        keyClick("9")
        compare(field.text, "12345")
        compare(field.cursorPosition, 0)
        field.cursorPosition = 3
        keyClick("9")
        compare(field.text, "12345")
        compare(field.cursorPosition, 3)
        keyClick(Qt.Key_Backspace)
        compare(field.text, "1245")
        field.cursorPosition = 0
        keyClick("9")
        compare(field.text, "91245")
        compare(field.cursorPosition, 1)
    }

    function test_disabledMaskKeepsItsChild() {
        const mask = createTemporaryObject(maskedField, test)
        const field = mask.field
        field.text = "typed"
        mask.disabled = true
        mask.disabled = false
        mask.disabled = true
        compare(mask.field, field)
        compare(field.text, "typed")
    }

    function test_tickBuilderCountsAndStopsWhenRemoved() {
        const builder = createTemporaryObject(ticker, test)
        tryVerify(() => builder.tick >= 2, 1000)
        let ticks = 0
        const early = ticker.createObject(test)
        early.tickChanged.connect(() => ticks++)
        early.destroy()
        wait(120)
        compare(ticks, 0)
    }

    function test_loadingTakesTheSmallerSide() {
        const free = createTemporaryObject(loading, test)
        compare(free.width, 32)
        compare(free.children[0].width, 32)
        const boxed = createTemporaryObject(loading, test, {"width": 200, "height": 200})
        compare(boxed.children[0].width, 200)
        const row = createTemporaryObject(loading, test, {"width": 300, "height": 40})
        compare(row.children[0].width, 40)
        compare(row.children[0].x, 130)
    }

    function test_dismissedOnceWhenFlaggedTwice() {
        const row = createTemporaryObject(dismissible, test)
        compare(row.height, 40)
        row.dismiss = true
        wait(50)
        row.dismiss = false
        row.dismiss = true
        tryCompare(row, "height", 0, 1000)
        tryCompare(row, "dismissals", 1)
        wait(100)
        compare(row.dismissals, 1)
    }

    function test_dividersOnlyBetweenRows() {
        const three = createTemporaryObject(section, test)
        compare(three.dividerCount, 2)
        three.rowCount = 1
        compare(three.dividerCount, 0)
    }

    function test_navigationIndexOutsideTheListSelectsNothing() {
        const bar = createTemporaryObject(navigation, test, {"selectedIndex": 5})
        verify(!findChild(bar, "destination0").selected)
        verify(!findChild(bar, "destination1").selected)
        bar.selectedIndex = 1
        verify(findChild(bar, "destination1").selected)
    }

    function test_cardBuildsHeaderAndMarkerOnlyWhenAsked() {
        const plain = createTemporaryObject(card, test)
        const content = findChild(plain, "content")
        compare(content.mapToItem(plain, 0, 0).y, 0)
        const headed = createTemporaryObject(card, test, {infoLabel: "Traffic", infoIcon: "speed"})
        verify(findChild(headed, "content").mapToItem(headed, 0, 0).y > 0)

        const selectable = createTemporaryObject(card, test, {selectWidget: marker})
        compare(findChild(selectable, "marker"), null)
        const at = findChild(selectable, "content").mapToItem(selectable, 0, 0)
        selectable.isSelected = true
        verify(findChild(selectable, "marker") !== null)
        compare(findChild(selectable, "content").mapToItem(selectable, 0, 0), at)
        selectable.isSelected = false
        tryVerify(() => findChild(selectable, "marker") === null)
    }

    function test_disabledCardIgnoresPresses() {
        const enabled = createTemporaryObject(card, test)
        mouseClick(enabled)
        compare(enabled.presses, 1)
        const disabled = createTemporaryObject(card, test, {enabled: false})
        mouseClick(disabled)
        compare(disabled.presses, 0)
    }

    Component { id: iconButton; IconButton { iconName: "arrow_back"; toolTip: "Back" } }
    Component { id: textButton; TextButton { text: "Submit" } }
    Component { id: chip; CommonChip { text: "Chip" } }
    Component { id: fab; CommonFloatingActionButton { iconName: "add" } }
    Component { id: listItem; ListItem { title: "Row"; tappable: true } }
    Component { id: decoratedItem; DecorationListItem { title: "Row"; pressable: true } }
    Component { id: clickSpy; SignalSpy { signalName: "clicked" } }

    // An icon button's tooltip, a popup, is made at the first hover and not before: a long
    // list's rows each hold buttons. It then shows the button's text as before.
    function test_anIconButtonsToolTipIsMadeAtTheFirstHover() {
        // The test platform asks for no hover effects; a desktop's does.
        const button = createTemporaryObject(iconButton, test, {hoverEnabled: true})
        const slot = findChild(button, "toolTipSlot")
        verify(slot)
        compare(slot.item, null)
        mouseMove(button, button.width / 2, button.height / 2)
        tryVerify(() => slot.item !== null)
        compare(slot.item.text, "Back")
        tryVerify(() => slot.item.opened)
        mouseMove(test, test.width - 1, test.height - 1)
        tryVerify(() => !slot.item.visible)
    }

    // A screen reader's press is a click of every kit button, and nothing when it is disabled.
    function test_aScreenReaderPressIsAClick_data() {
        return [{tag: "IconButton", component: iconButton}, {tag: "TextButton", component: textButton},
                {tag: "CommonCard", component: card}, {tag: "CommonChip", component: chip},
                {tag: "CommonFloatingActionButton", component: fab},
                {tag: "ListItem", component: listItem},
                {tag: "DecorationListItem", component: decoratedItem}]
    }
    function test_aScreenReaderPressIsAClick(data) {
        for (const enabled of [true, false]) {
            const button = createTemporaryObject(data.component, test, {enabled: enabled})
            const spy = createTemporaryObject(clickSpy, test, {target: button})
            button.Accessible.pressAction()
            compare(spy.count, enabled ? 1 : 0, "enabled: " + enabled)
        }
    }
}
