import QtQuick
import QtTest
import Lumeri.Kit

KitTestCase {
    id: test
    name: "Sections"
    width: 600
    height: 800

    property var events: []

    Component {
        id: groupComponent
        SectionV3 {
            width: 400
            title: "Group"
            property int rowCount: 3
            Repeater {
                model: parent ? parent.parent.rowCount : 0
                DecorationListItem {
                    required property int index
                    width: 400
                    title: "Row " + index
                }
            }
        }
    }

    Component {
        id: plainSections
        Column {
            width: 400
            property alias empty1: empty1
            property alias empty2: empty2
            property alias empty3: empty3
            property alias first: first
            property alias loose: loose
            property alias errorRow: errorRow
            property alias proxyRow: proxyRow
            Section { id: empty1; width: 400; title: "None" }
            SectionV2 { id: empty2; width: 400; title: "None" }
            SectionV3 { id: empty3; width: 400; title: "None" }
            Section {
                id: first
                width: 400
                title: "First"
                isFirst: true
                separated: false
                ListItem { width: 400; title: "a" }
                ListItem { width: 400; title: "b" }
            }
            DecorationListItem { id: loose; width: 400; title: "Loose" }
            DecorationListItem {
                id: errorRow
                width: 400
                title: "Error"
                isError: true
                ItemPosition.position: ItemPosition.Start
            }
            ProxyDecorator {
                width: 400
                height: 60
                DecorationListItem {
                    id: proxyRow
                    width: 400
                    title: "Dragged"
                    pressable: true
                    ItemPosition.position: ItemPosition.Start
                    onActivated: test.events.push("proxy pressed")
                }
            }
        }
    }

    Component {
        id: selectable
        SelectedDecorationListItem {
            width: 400
            title: "Entry"
            onSelected: test.events.push("selected")
            onOpened: test.events.push("opened")
        }
    }

    function init() {
        failOnWarning(/.?/)
        events = []
    }

    function rows(section) {
        return Array.from(section.children[1].children)
            .filter(c => c.hasDivider !== undefined)
    }

    function test_rowsAreRoundedByTheirPlace_data() {
        // A border leaves out the edges a row shares with its neighbours: one card per group.
        return [{tag: "one", count: 1, top: [24], bottom: [24], divider: [false],
                 openTop: [false], openBottom: [false]},
                {tag: "three", count: 3, top: [24, 0, 0], bottom: [0, 0, 24],
                 divider: [true, true, false], openTop: [false, true, true],
                 openBottom: [true, true, false]}]
    }

    function test_rowsAreRoundedByTheirPlace(data) {
        const section = createTemporaryObject(groupComponent, test, {rowCount: data.count})
        const list = rows(section)
        compare(list.length, data.count)
        for (let i = 0; i < data.count; ++i) {
            const shape = findChild(list[i], "rowShape")
            compare(shape.topRadius, data.top[i], "top " + i)
            compare(shape.bottomRadius, data.bottom[i], "bottom " + i)
            compare(list[i].hasDivider, data.divider[i], "divider " + i)
            compare(shape.openTop, data.openTop[i], "open top " + i)
            compare(shape.openBottom, data.openBottom[i], "open bottom " + i)
        }
    }

    function test_looseErrorAndDraggedRows() {
        const page = createTemporaryObject(plainSections, test)
        // Without a position: square with a divider.
        compare(findChild(page.loose, "rowShape").topRadius, 0)
        verify(page.loose.hasDivider)
        // An error row has no divider.
        verify(!page.errorRow.hasDivider)
        // The floating copy of a dragged row: square, undivided, not pressable.
        compare(findChild(page.proxyRow, "rowShape").topRadius, 0)
        verify(!findChild(page.proxyRow, "rowShape").openTop)
        verify(!findChild(page.proxyRow, "rowShape").openBottom)
        verify(!page.proxyRow.hasDivider)
        mouseClick(page.proxyRow)
        compare(events, [])
    }

    function test_emptySectionsHaveNoHeader() {
        const page = createTemporaryObject(plainSections, test)
        for (const s of [page.empty1, page.empty2, page.empty3])
            compare(s.height, 0)
        const header = findChild(page.first, "sectionHeader")
        verify(header.visible)
        compare(header.topPadding, Theme.ap(8))
        // Not separated: no dividers.
        compare(findChild(page.first, "sectionDivider"), null)
    }

    function test_selectionTapsToggleOnlyWhileSelecting() {
        const row = createTemporaryObject(selectable, test)
        mouseClick(row, 50, row.height / 2)
        compare(events, ["opened"])
        row.isSelecting = true
        mouseClick(row, 50, row.height / 2)
        compare(events, ["opened", "selected"])
        row.isSelecting = false
        mouseClick(findChild(row, "rowCheck"))
        compare(events, ["opened", "selected", "selected"])
    }

    // A screen reader meets the check box apart from its row: it carries the row's name.
    function test_theCheckBoxIsNamedByItsRow() {
        const row = createTemporaryObject(selectable, test)
        const check = findChild(row, "rowCheck")
        compare(check.Accessible.name, "Entry")
        row.title = "Other"
        compare(check.Accessible.name, "Other")
    }
}
