import QtQuick
import QtQuick.Controls
import QtTest
import Lumeri.Desktop
import Lumeri.Kit

Item {
    id: root
    width: 1280
    height: 800

    Rectangle {
        id: frame
        anchors.fill: parent
        color: Theme.surface

        WindowHeaderContainer {
            id: container
            anchors.fill: parent

            AppSidebar {
                id: sidebar
                anchors.fill: parent
                Label {
                    anchors.centerIn: parent
                    text: "Page"
                }
            }
        }
        StatusOverlay {
            id: overlay
            anchors.fill: parent
        }
        PreBanner {
            anchors.top: parent.top
            anchors.right: parent.right
        }
    }

    Component {
        id: stackComponent
        PageStack { initialPage: Rectangle {} }
    }
    Component {
        id: dialogComponent
        CommonDialog { title: "Question" }
    }

    Component {
        id: sidebarComponent
        AppSidebar {}
    }

    TestCase {
        name: "Desktop"
        when: windowShown

        function find(name) {
            const item = findChild(root, name)
            verify(item, "no item " + name)
            return item
        }

        function init() {
            probe.clearCalls()
            if (Desktop.header.pinned)
                Desktop.header.togglePinned()
            if (Desktop.header.maximized)
                Desktop.header.toggleMaximized()
        }

        function test_headerButtons() {
            const header = find("windowHeader")
            compare(header.height, 40)
            compare(find("pageArea").mapToItem(root, 0, 0).y, 40)

            mouseClick(find("headerPin"))
            verify(Desktop.header.pinned)
            mouseClick(find("headerMaximize"))
            verify(Desktop.header.maximized)
            compare(find("headerMaximize").iconName, "filter_none")
            mouseDoubleClickSequence(header, 100, 20)
            verify(!Desktop.header.maximized)
            compare(find("headerMaximize").iconName, "crop_square")

            // The window manager's own maximise shows too.
            probe.maximizeBySystem(true)
            compare(find("headerMaximize").iconName, "filter_none")
            probe.maximizeBySystem(false)

            mouseClick(find("headerClose"))
            compare(probe.calls, ["handleClose true"])
        }

        function test_controlWClosesToTheTray() {
            keyClick(Qt.Key_W, Qt.ControlModifier)
            compare(probe.calls, ["handleClose false"])
            keyClick(Qt.Key_W, Qt.ControlModifier | Qt.ShiftModifier)
            keyClick(Qt.Key_Escape)
            keyClick(Qt.Key_Back)
            compare(probe.calls, ["handleClose false"])
        }

        function test_sidebar() {
            const side = find("sidebar")
            verify(side.visible)
            const labels = Desktop.sidebar.showLabels
            mouseClick(find("labelToggle"))
            compare(Desktop.sidebar.showLabels, !labels)
            mouseClick(find("labelToggle"))

            const second = Desktop.sidebar.items[1]
            mouseClick(find("destination_" + second.page))
            compare(Desktop.sidebar.currentIndex, 1)
            tryCompare(probe, "calls", [])

            probe.setViewSize(420, 860)
            verify(!side.visible)
            probe.setViewSize(1280, 800)
            verify(side.visible)
        }

        // With its labels shown, the rail shows each of them whole in every language, the
        // current page's in bold too.
        function test_railLabelsFitInEveryLanguage_data() {
            return [{tag: "en"}, {tag: "ja"}, {tag: "ru"}, {tag: "zh_CN"}]
        }
        function test_railLabelsFitInEveryLanguage(data) {
            const labels = Desktop.sidebar.showLabels
            if (!labels)
                Desktop.sidebar.toggleLabels()
            probe.useLanguage(data.tag)
            try {
                const rail = createTemporaryObject(sidebarComponent, root, {width: 1280, height: 800})
                const items = Desktop.sidebar.items
                verify(items.length >= 4)
                for (let current = 0; current < items.length; ++current) {
                    Desktop.sidebar.toPage(current)
                    waitForRendering(rail)
                    for (const entry of items) {
                        const label = findChild(findChild(rail, "destination_" + entry.page),
                                                "destinationLabel")
                        compare(label.text, entry.label)
                        verify(!label.truncated, `"${label.text}" is cut`)
                        verify(label.y + label.height <= label.parent.height,
                               `"${label.text}" leaves its place`)
                    }
                }
            } finally {
                probe.useLanguage("en")
                Desktop.sidebar.toPage(0)
                if (Desktop.sidebar.showLabels !== labels)
                    Desktop.sidebar.toggleLabels()
            }
        }

        // A rail without labels names its icons in tooltips; a click puts the tooltip away until
        // the pointer leaves, so that it does not stand over the neighbouring icons.
        function test_railTooltipHidesAfterAClick() {
            if (Desktop.sidebar.showLabels)
                mouseClick(find("labelToggle"))
            verify(!Desktop.sidebar.showLabels)
            const first = find("destination_" + Desktop.sidebar.items[0].page)
            const tip = findChild(first, "destinationTip")
            verify(tip)
            mouseMove(first, first.width / 2, first.height / 2)
            tryVerify(() => tip.visible)
            mouseClick(first)
            tryVerify(() => !tip.visible)
            // The pointer still rests on the icon: the tooltip does not come back.
            wait(700)
            verify(!tip.visible)
            mouseMove(root, root.width - 1, root.height - 1)
            mouseMove(first, first.width / 2, first.height / 2)
            tryVerify(() => tip.visible)
            mouseMove(root, root.width - 1, root.height - 1)
            mouseClick(find("labelToggle"))
        }

        function test_statusCard() {
            const card = find("statusCard")
            Desktop.status.message("Profile updated: a long enough message to show how the card "
                                   + "wraps its text over more than one line and cuts it with an "
                                   + "ellipsis once it has taken three whole lines of the card, "
                                   + "which this sentence, going on and on, certainly does.")
            tryCompare(card, "visible", true)
            verify(card.width <= 500)
            verify(find("statusText").truncated)
            Desktop.status.cancelMessage(Desktop.status.currentId)
            compare(Desktop.status.currentId, "")
        }

        // A screen reader's press on a message's button runs its action, as a click does.
        function test_aMessagesButtonTakesAScreenReadersPress() {
            probe.messageWithAction("Profile deleted", "Undo")
            const action = find("statusAction")
            tryCompare(action, "visible", true)
            action.Accessible.pressAction()
            compare(probe.calls, ["Undo"])
            compare(Desktop.status.currentId, "")
        }

        // A message does not stand over a dialog opened after it.
        function test_aDialogPutsTheMessageAway() {
            const stack = createTemporaryObject(stackComponent, root, {width: 1280, height: 800})
            compare(Navigator.rootStack, stack)
            Desktop.status.message("Profile updated")
            tryCompare(find("statusCard"), "visible", true)
            Navigator.showDialog(stack, dialogComponent, {})
            compare(Desktop.status.currentId, "")
            stack.currentRoute.close(undefined)
        }
    }
}
