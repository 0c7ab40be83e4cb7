import QtQuick
import QtTest
import Lumeri.Kit

KitTestCase {
    id: test
    name: "Popup"
    width: 800
    height: 600

    property var ran: []

    Component {
        id: stackComponent
        PageStack {
            anchors.fill: parent
            initialPage: Item {
                property alias box: box
                CommonPopupBox {
                    id: box
                    objectName: "box"
                    x: parent.width - 60
                    y: 20
                    popup: Component {
                        CommonPopupMenu {
                            items: [
                                {label: "Edit", iconName: "edit", onPressed: () => test.ran.push("edit")},
                                {label: "Disabled"},
                                {label: "More", subItems: [
                                    {label: "Export", onPressed: () => test.ran.push("export")}
                                ]},
                                {label: "Delete", iconName: "delete", danger: true,
                                 onPressed: () => test.ran.push("delete")}
                            ]
                        }
                    }
                    IconButton {
                        iconName: "more_vert"
                        onClicked: box.open()
                    }
                }
            }
        }
    }

    function init() {
        failOnWarning(/.?/)
        ran = []
    }

    function child(root, name) {
        const found = findChild(root, name)
        verify(found, name)
        return found
    }

    function openMenu() {
        const stack = createTemporaryObject(stackComponent, test)
        const box = stack.currentPage.box
        box.open()
        verify(box.isOpen)
        const route = stack.currentRoute
        tryCompare(route, "progress", 1)
        return {stack: stack, box: box, route: route, menu: child(route, "popupMenu")}
    }

    function test_entriesActAndCloseFirst() {
        const o = openMenu()
        // Kept 16 from the right edge.
        compare(o.menu.x + o.menu.width, o.stack.width - 16)
        compare(o.menu.y, 12)
        const disabled = child(o.menu, "menuEntry1")
        verify(disabled.foreground.a < 0.35)
        mouseClick(disabled)
        compare(ran, [])
        compare(o.stack.depth, 2)
        const danger = child(o.menu, "menuEntry3")
        verify(Qt.colorEqual(danger.fill, Theme.error))
        verify(Qt.colorEqual(danger.foreground, Theme.onError))
        mouseClick(child(o.menu, "menuEntry0"))
        compare(ran, ["edit"])
        tryCompare(o.stack, "depth", 1)
        tryVerify(() => !o.box.isOpen)
    }

    function test_theMenuFollowsItsAnchor() {
        const o = openMenu()
        o.box.x -= 200
        const anchor = o.box.mapToItem(o.stack, 0, 0)
        tryCompare(o.menu, "x", anchor.x + 48 - o.menu.width)
    }

    function test_submenuSlidesInAndItsEntryClosesAll() {
        const o = openMenu()
        const slide = Array.from(o.menu.item.children).find(c => c.showSecond !== undefined)
        verify(slide)
        mouseClick(child(o.menu, "menuEntry2"))
        compare(o.stack.depth, 2)
        const title = child(o.menu, "menuSubTitle")
        compare(title.text, "More")
        tryCompare(slide, "progress", 1)
        mouseClick(child(o.menu, "menuBack"))
        tryVerify(() => !o.menu.item.showSub)
        tryCompare(slide, "progress", 0)
        mouseClick(child(o.menu, "menuEntry2"))
        tryCompare(slide, "progress", 1)
        // The submenu's entry: the one labelled "Export" among the entries shown.
        const found = []
        const walk = item => {
            if (item.modelData !== undefined && item.modelData.label === "Export"
                    && item.objectName === "menuEntry0")
                found.push(item)
            for (let i = 0; i < item.children.length; ++i)
                walk(item.children[i])
        }
        walk(o.menu)
        compare(found.length, 1)
        mouseClick(found[0])
        compare(ran, ["export"])
        tryCompare(o.stack, "depth", 1)
    }

    function test_aTapOutsideCloses() {
        const o = openMenu()
        mouseClick(o.stack, 10, 500)
        tryCompare(o.stack, "depth", 1)
        compare(ran, [])
    }
}
