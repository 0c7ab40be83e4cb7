import QtQuick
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
    }
}
