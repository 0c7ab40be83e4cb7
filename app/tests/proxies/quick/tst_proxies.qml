import QtQuick
import QtQuick.Controls
import QtTest
import Lumeri.Kit
import Lumeri.Proxies

Item {
    id: root
    width: 1000
    height: 700

    ProxiesPageState { id: pageState }

    Component {
        id: groupView
        ProxyGroupView {
            width: 1000
            height: 700
            page: pageState
            groupName: "Proxy"
            columns: 4
        }
    }
    Component {
        id: proxiesView
        ProxiesView {
            width: 1000
            height: 700
        }
    }

    Component {
        id: proxiesStack
        PageStack { initialPage: ProxiesView {} }
    }

    Component {
        id: delayButton
        DelayTestButton {
            property int runs: 0
            // A run that ends at once never sets busy.
            property bool endsAtOnce: false
            onRun: {
                ++runs
                busy = !endsAtOnce
            }
        }
    }

    Component {
        id: dashboard
        DashboardView {
            width: 1000
            height: 700
        }
    }
    Component {
        id: settingsSheet
        ProxiesSetting {
            width: 400
            height: 700
            page: pageState
        }
    }

    Component {
        id: modeCard
        DashboardCard {
            width: 400
            height: 150
        }
    }

    Component {
        id: logsView
        LogsView {
            width: 1000
            height: 700
        }
    }
    Component {
        id: optionsStack
        PageStack { initialPage: Rectangle {} }
    }
    Component {
        id: quickOptions
        QuickOptionsSheet { cards: DashboardCardsState {} }
    }
    Component {
        id: trackerDetail
        TrackerInfoDetailView {
            width: 400
            height: 700
            entries: [{label: "Host", value: "a.example:443"}, {label: "Rule", value: "MATCH"}]
            chainNames: ["HK 01", "Proxy"]
        }
    }

    TestCase {
        name: "ProxiesPage"
        when: windowShown

        function delegatesOf(grid) {
            let made = 0
            for (let i = 0; i < grid.contentItem.children.length; ++i) {
                if (grid.contentItem.children[i].hasOwnProperty("delayKind"))
                    ++made
            }
            return made
        }

        function test_aLargeGroupMakesCardsOnlyForTheRowsInView() {
            probe.fillGroups(5002)
            const grid = createTemporaryObject(groupView, root)
            verify(grid)
            compare(grid.count, 5002)
            const made = delegatesOf(grid)
            verify(made > 0)
            // A 700-high view of 4 columns shows a handful of rows (plus the cache margin).
            verify(made < 120, "made " + made)
            grid.contentY = grid.contentHeight / 2
            wait(0)
            verify(delegatesOf(grid) < 120)
        }

        // The reload that follows a choice changes the groups under a list scrolled half way:
        // the list stays where it was with the rows it showed (not new ones made after a reset),
        // and so does its pinned header.
        function test_theListLayoutKeepsItsPlaceWhenTheGroupsReload() {
            probe.fillSelectGroups(40, 3, 0)
            probe.setListLayout(true)
            const view = createTemporaryObject(proxiesView, root)
            const list = findChild(view, "proxiesList")
            verify(list)
            tryCompare(list, "count", 80)
            waitForRendering(view)
            list.contentY = 1200
            waitForRendering(view)
            const kept = list.contentY
            const shownIndex = list.indexAt(10, list.contentY + 20)
            const shownRow = list.itemAtIndex(shownIndex)
            const pinned = findChild(view, "proxiesPinnedHeader").groupName
            verify(pinned !== "G0", pinned)
            probe.fillSelectGroups(40, 3, 1)
            waitForRendering(view)
            compare(list.contentY, kept)
            verify(list.itemAtIndex(shownIndex) === shownRow, "the row in view was made anew")
            compare(findChild(view, "proxiesPinnedHeader").groupName, pinned)
            // Gone before the groups are: rows removed under a view still making delegates for
            // them only earn a warning from Qt.
            view.destroy()
            wait(0)
            probe.setListLayout(false)
            probe.fillGroups(0)
        }

        // Four columns: every card equally wide, 8 apart, 16 from either edge.
        function test_aGroupPagesCardsStand8ApartWithin16OfTheEdges() {
            probe.fillGroups(8)
            const grid = createTemporaryObject(groupView, root)
            waitForRendering(grid)
            const cards = []
            for (let i = 0; i < grid.contentItem.children.length; ++i) {
                const cell = grid.contentItem.children[i]
                if (cell.index !== undefined && cell.index < 4)
                    cards[cell.index] = findChild(cell, "proxyCard")
            }
            compare(cards.length, 4)
            const lefts = cards.map(c => c.mapToItem(grid, 0, 0).x)
            const width = cards[0].width
            compare(lefts[0], 16)
            for (let i = 1; i < 4; ++i) {
                fuzzyCompare(lefts[i] - lefts[i - 1] - width, 8, 0.01)
                fuzzyCompare(cards[i].width, width, 0.01)
            }
            fuzzyCompare(grid.width - (lefts[3] + width), 16, 0.01)
        }

        // The button comes back when the run it started has ended, whatever became of the group
        // page meanwhile, and at once when there was nothing to run.
        function test_theDelayButtonFollowsTheRunNotTheGroupPage() {
            const button = createTemporaryObject(delayButton, root)
            mouseClick(button)
            tryCompare(button, "runs", 1)
            wait(500)
            compare(button.shown, 0)
            mouseClick(button)
            compare(button.runs, 1)
            button.busy = false
            tryCompare(button, "shown", 1)

            button.endsAtOnce = true
            mouseClick(button)
            tryCompare(button, "runs", 2)
            tryCompare(button, "shown", 1)
        }

        function test_thePageShowsTabsOrTheListAndTheEmptyState() {
            probe.fillGroups(3)
            probe.setListLayout(false)
            const view = createTemporaryObject(proxiesView, root)
            verify(view)
            compare(view.page.groupNames, ["Proxy", "Other"])
            verify(view.page.tabLayout)
            probe.setListLayout(true)
            verify(!view.page.tabLayout)
            probe.setListLayout(false)
            probe.fillGroups(0)
        }

        // A screen reader opens the page's menu and its Settings entry as a tap does.
        function test_theMenuAndItsEntriesTakeAScreenReadersPress() {
            probe.fillGroups(3)
            const stack = createTemporaryObject(proxiesStack, root, {width: 1000, height: 700})
            const button = findChild(stack, "proxiesMenuButton")
            verify(button)
            button.Accessible.pressAction()
            tryVerify(() => findChild(stack, "proxiesMenu") !== null)
            const entry = findChild(findChild(stack, "proxiesMenu"), "menuEntry0")
            compare(entry.Accessible.role, Accessible.MenuItem)
            compare(entry.Accessible.name, "Settings")
            entry.Accessible.pressAction()
            tryVerify(() => findChild(stack, "proxiesSettingsSheet") !== null)
            tryVerify(() => findChild(stack, "proxiesMenu") === null)
            probe.fillGroups(0)
        }

        // The list layout's group headers draw the group icon as the icon style says: on a
        // square as high as the row, alone and a little smaller, or not at all.
        function test_groupHeadersFollowTheIconStyle_data() {
            return [{tag: "none", style: 0}, {tag: "standard", style: 1}, {tag: "icon", style: 2}]
        }
        function test_groupHeadersFollowTheIconStyle(data) {
            probe.fillGroups(3)
            probe.setListLayout(true, data.style)
            const view = createTemporaryObject(proxiesView, root)
            tryVerify(() => findChild(view, "groupIconSlot") !== null)
            waitForRendering(view)
            const slot = findChild(view, "groupIconSlot")
            const square = findChild(slot, "groupIconSquare")
            const plain = findChild(slot, "groupIconPlain")
            compare(slot.visible, data.style !== 0)
            compare(square.visible, data.style === 1)
            compare(plain.visible, data.style === 2)
            if (data.style === 1) {
                compare(square.height, slot.height)
                compare(slot.width, slot.height + 16)
            } else if (data.style === 2) {
                compare(plain.height, slot.height - Theme.ap(8))
                compare(slot.width, plain.width + 16)
            }
            probe.setListLayout(false)
        }

        function test_leavingThePageLeavesSearchAndEmptiesTheQuery() {
            probe.setPageLabel("proxies")
            const view = createTemporaryObject(proxiesView, root)
            view.enterSearch()
            verify(view.searching)
            const field = findChild(view, "scaffoldSearch")
            field.forceActiveFocus()
            keyClick("n")
            keyClick("o")
            compare(probe.proxiesQuery(), "no")
            // Another page of the home: search mode ends and the query is empty again.
            probe.setPageLabel("dashboard")
            verify(!view.searching)
            compare(field.text, "")
            compare(probe.proxiesQuery(), "")
            // Coming back opens the page unfiltered, outside search mode.
            probe.setPageLabel("proxies")
            verify(!view.searching)
        }

        function cardsOf(item, found) {
            for (let i = 0; i < item.children.length; ++i) {
                const child = item.children[i]
                if (child.objectName === "styleCard" && child.visible)
                    found.push(child)
                cardsOf(child, found)
            }
            return found
        }

        // A connection's detail: one row per field in order, its label and its value.
        function test_theTrackerDetailShowsEachFieldsLabelAndValue() {
            const sheet = createTemporaryObject(trackerDetail, root)
            verify(sheet)
            waitForRendering(sheet)
            const rows = []
            const find = item => {
                for (let i = 0; i < item.children.length; ++i) {
                    const child = item.children[i]
                    if (child.objectName === "detailEntry")
                        rows.push(child.children[0].text + "=" + child.children[1].text)
                    else
                        find(child)
                }
            }
            find(sheet)
            compare(rows, ["Host=a.example:443", "Rule=MATCH"])
        }

        function test_theSettingsSheetStoresATappedCardsFieldOnly() {
            probe.setListLayout(false)
            const sheet = createTemporaryObject(settingsSheet, root)
            verify(sheet)
            waitForRendering(sheet)
            // Fresh: Tab, Default, Standard layout, Standard size; no icon-style section.
            let cards = cardsOf(sheet, [])
            compare(cards.length, 2 + 3 + 3 + 3)
            compare(cards.filter(c => c.isSelected).map(c => c.label),
                    ["Tab", "Default", "Standard", "Standard"])
            compare(probe.style(), "0 0 1 0 1")
            // List shows the icon-style section at once, Standard selected.
            mouseClick(cards[1])
            compare(probe.style(), "1 0 1 0 1")
            // The new section takes its place with the next frame, as the user sees it.
            waitForRendering(sheet)
            cards = cardsOf(sheet, [])
            compare(cards.length, 2 + 3 + 3 + 3 + 3)
            compare(cards.filter(c => c.isSelected).map(c => c.label),
                    ["List", "Default", "Standard", "Standard", "Standard"])
            // Name sort and the smallest cards; tapping the selected card stores nothing new.
            mouseClick(cards[4])
            mouseClick(cards[10])
            mouseClick(cards[10])
            compare(probe.style(), "1 2 1 2 1")
            // Back to tabs: the icon-style section goes, its value stays.
            mouseClick(cards[0])
            compare(probe.style(), "0 2 1 2 1")
            compare(cardsOf(sheet, []).length, 11)
            probe.setListLayout(false)
        }

        function test_theSystemProxySheetOpensTheBypassListEditor() {
            const stack = createTemporaryObject(optionsStack, root, {width: 1000, height: 700})
            const tun = createTemporaryObject(quickOptions, stack.currentPage,
                                              {kind: "tun", width: 400, height: 300})
            verify(!findChild(tun, "optionsBypassDomain").visible)
            const sheet = createTemporaryObject(quickOptions, stack.currentPage,
                                                {kind: "systemProxy", width: 400, height: 300})
            const row = findChild(sheet, "optionsBypassDomain")
            verify(row.visible)
            compare(row.title, "Bypass domain")
            compare(row.subtitle, "Only takes effect when the system proxy is enabled")
            mouseClick(row)
            tryCompare(stack, "depth", 2)
            // The list editor, in a page of its own, over the stored list.
            const editor = stack.currentPage.contentProperties
            compare(editor.title, "Bypass domain")
            compare(editor.items, probe.bypassDomains())
            stack.pop()
        }

        // Cards span a whole number of columns but rarely of rows: each is as high as its own
        // content, in edit mode as outside it, and laying them out warns of nothing.
        function test_editModeKeepsEachCardsHeightWithoutABindingLoop() {
            failOnWarning(/Binding loop/)
            const view = createTemporaryObject(dashboard, root)
            tryVerify(() => view.grid && view.grid.children.length > probe.dashboardWidgets().length)
            waitForRendering(view)
            const plain = Array.from(view.grid.children)
                               .filter(c => c.crossAxisCellCount !== undefined).map(c => c.height)
            verify(plain.length > 0)
            view.editing = true
            tryVerify(() => view.grid && view.grid.length === plain.length)
            waitForRendering(view)
            const edit = []
            for (let i = 0; i < plain.length; ++i)
                edit.push(findChild(view.grid, "superGridCard" + i).height)
            compare(edit, plain)
            view.width = 700
            waitForRendering(view)

            // A card from the add sheet joins the grid; leaving edit mode saves the list with it.
            const added = view.page.addable[0]
            verify(added !== undefined)
            view.grid.handleAdd({name: added, crossAxisCellCount: view.page.span(added),
                                 mainAxisCellCount: 0})
            tryCompare(view.grid, "length", plain.length + 1)
            mouseClick(findChild(view, "dashboardEdit"))
            tryVerify(() => !view.editing)
            verify(probe.dashboardWidgets().indexOf(added) >= 0)
            view.page.save(probe.dashboardWidgets().filter(w => w !== added))
        }

        // The sliding card asks through the bar's valueChanged; the stored mode then moves both
        // cards, and the chosen label takes the mode's text colour.
        function test_bothOutboundModeCardsChangeTheModeAndFollowEachOther() {
            const list = createTemporaryObject(modeCard, root, {widget: "outboundMode"})
            const sliding = createTemporaryObject(modeCard, root, {widget: "outboundModeV2", y: 160})
            const bar = findChild(sliding, "outboundModeV2Bar")
            verify(bar)
            waitForRendering(sliding)
            function radioChecked() {
                const found = []
                collect(list, found)
                return found.map(r => r.checked)
            }
            function segmentAt(index) {
                return Qt.point(bar.segmentWidth * (index + 0.5), bar.height / 2)
            }
            compare(bar.groupValue, "rule")

            const global = segmentAt(1)
            mouseClick(bar, global.x, global.y)
            tryCompare(bar, "groupValue", "global")
            compare(radioChecked(), [false, true, false])
            const labels = []
            collectLabels(bar, labels)
            // The labels' colours ease over 200 ms.
            tryCompare(labels.find(l => l.text === "Global"), "color", Theme.onPrimaryContainer)
            tryCompare(labels.find(l => l.text === "Rule"), "color", Theme.onSurface)

            // The list card's Direct row moves the sliding card's thumb.
            const rows = []
            collect(list, rows)
            mouseClick(rows[2])
            tryCompare(bar, "groupValue", "direct")
            tryCompare(labels.find(l => l.text === "Direct"), "color", Theme.onTertiaryContainer)

            const rule = segmentAt(0)
            mouseClick(bar, rule.x, rule.y)
            tryCompare(bar, "groupValue", "rule")
            compare(radioChecked(), [true, false, false])
        }

        function collect(item, found) {
            for (let i = 0; i < item.children.length; ++i) {
                const child = item.children[i]
                if (child.objectName === "modeRadio")
                    found.push(child)
                collect(child, found)
            }
        }
        function collectLabels(item, found) {
            for (let i = 0; i < item.children.length; ++i) {
                const child = item.children[i]
                if (child.objectName === "tabSegmentLabel")
                    found.push(child)
                collectLabels(child, found)
            }
        }

        function test_theDashboardShowsTheSavedCardsWithTheChipAndEditButton() {
            const view = createTemporaryObject(dashboard, root)
            verify(view)
            verify(!view.editing)
            compare(view.actions.length, 2)
            compare(view.actions[0], view.statusChip)
            tryVerify(() => view.grid && view.grid.children.length > probe.dashboardWidgets().length)
            // The network-detection card speaks the user's language, its title whole.
            const timeout = findChild(view, "networkDetectionTimeout")
            verify(timeout)
            compare(timeout.text, L10n.timeout)
            const title = findChild(view, "networkDetectionTitle")
            verify(title)
            compare(title.fontSizeMode, Text.HorizontalFit)
        }

        function listState(list) {
            return "y " + list.contentY + " origin " + list.originY + " height "
                    + list.contentHeight + "/" + list.height + " moving " + list.moving
                    + " scrolling " + list.autoScroll.scrolling + " on " + list.autoScroll.enabled
                    + " count " + list.count
        }

        // The logs page over 60 fresh lines, drawn and settled at the newest, as the user sees it
        // before scrolling.
        function settledLogsPage() {
            probe.clearLogs()
            const view = createTemporaryObject(logsView, root)
            const list = findChild(view, "autoScrollList")
            verify(list)
            verify(view.page.autoScrollToEnd)
            probe.addLogs(60)
            tryCompare(list, "count", 60, 3000)
            waitForRendering(view)
            tryVerify(() => list.contentHeight > list.height, 3000, listState(list))
            // The ease to the newest entry has ended: a scroll during it would fight it.
            tryVerify(() => !list.autoScroll.scrolling && !list.moving, 5000)
            tryVerify(() => Math.abs(list.contentY - list.originY) < 0.5)
            return {view: view, list: list}
        }

        // Does what the user does to scroll until the list takes it (moves, or starts to), at
        // most three times: a gesture the list never saw is no scroll the box could answer, while
        // one it took and the box ignored still fails the test.
        function scrollAsTheUser(list, gesture) {
            const start = list.contentY
            for (let turn = 0; turn < 3; ++turn) {
                gesture()
                if (list.moving || list.contentY !== start)
                    return
                wait(100)
                if (list.moving || list.contentY !== start)
                    return
                console.warn("the list did not take the gesture: " + listState(list))
            }
        }

        // The newest entry is at the top, the list's far end: the list follows it while
        // auto-scroll is on, and the user's scroll turns auto-scroll off and keeps its place.
        function test_theLogsListFollowsTheNewestEntryUntilTheUserScrolls() {
            const {view, list} = settledLogsPage()
            const before = listState(list)
            scrollAsTheUser(list, () => mouseWheel(list, list.width / 2, list.height / 2, 0, -360))
            tryVerify(() => !view.page.autoScrollToEnd, 5000,
                      "before the wheel: " + before + "; now: " + listState(list))
            tryVerify(() => !list.moving)
            const kept = list.contentY
            verify(kept > list.originY + 50)
            probe.addLogs(5)
            tryCompare(list, "count", 65, 3000)
            wait(300)
            verify(list.contentY > list.originY + 50, "no auto-scroll while it is off")
            view.page.autoScrollToEnd = true
            tryVerify(() => Math.abs(list.contentY - list.originY) < 0.5, 2000)
            verify(view.page.autoScrollToEnd, "the box's own scroll is not the user's")
        }

        // The scroll bar moves the list without the list's own drag: a drag of its thumb is the
        // user's scroll all the same, and the next entries do not take the list back.
        function test_aDragOfTheScrollBarTurnsAutoScrollOff() {
            const {view, list} = settledLogsPage()
            const bar = list.ScrollBar.vertical
            verify(bar.size < 1)
            scrollAsTheUser(list, () => mouseDrag(bar, bar.width / 2, 10, 0, bar.height / 3))
            tryVerify(() => !view.page.autoScrollToEnd, 5000, listState(list))
            verify(list.contentY > list.originY + 50, listState(list))
            probe.addLogs(5)
            tryCompare(list, "count", 65, 3000)
            wait(300)
            verify(list.contentY > list.originY + 50, "no auto-scroll while it is off")
        }
    }
}
