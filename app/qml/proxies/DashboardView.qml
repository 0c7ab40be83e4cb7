import QtQuick
import QtQuick.Controls
import Lumeri.Kit
import Lumeri.Proxies

// The dashboard: the user's cards on a grid of max(8, 4⌈width ÷ 280⌉) columns, the core-status
// chip, and an edit mode in which cards wobble, move, go and come from the add sheet; every edit
// is saved at once (never an empty dashboard). The start button is the page's floating button.
// Narrow windows get the home shell's compact dashboard instead (its page table).
CommonScaffold {
    id: scaffold

    property DashboardPageState page: DashboardPageState {}
    property bool editing: false
    readonly property int columns: page.columnsFor(width)
    readonly property real spacing: Theme.mAp(14)
    // The plain grid, or the editable one while editing.
    readonly property Item grid: gridLoader.item as Item

    title: L10n.dashboard
    actions: editing ? (page.addable.length > 0 ? [addButton, editButton] : [editButton])
                     : [statusChip, editButton]
    floatingActionButton: StartButton {}

    function cardHeight(rows) {
        return Math.max(0, rows * (Theme.ap(80) + Theme.mAp(14)) - Theme.mAp(14))
    }
    function itemsOf(names) {
        return names.map(name => ({name: name, crossAxisCellCount: page.span(name),
                                   mainAxisCellCount: 0}))
    }
    // Leaving edit mode saves first.
    function toggleEditing() {
        if (!editing) {
            editing = true
            return
        }
        save().then(() => editing = false)
    }
    function save() {
        const grid = gridLoader.item
        if (!editing || !grid || grid.currentItems === undefined)
            return Promise.resolve()
        return grid.isTransformCompleter().then(() => {
            page.save(grid.currentItems.map(item => item.name))
        })
    }
    function showAddSheet() {
        Navigator.showSheet(scaffold, addSheet, {}, {})
    }

    property Item addButton: IconButton {
        objectName: "dashboardAdd"
        iconName: "add_circle"
        toolTip: L10n.addWidget
        onClicked: scaffold.showAddSheet()
    }
    property Item editButton: Item {
        implicitWidth: 40
        implicitHeight: 40
        FadeRotationScaleBox {
            anchors.fill: parent
            key: scaffold.editing
            sourceComponent: IconButton {
                objectName: "dashboardEdit"
                iconName: scaffold.editing ? "save" : "edit"
                toolTip: scaffold.editing ? L10n.saveWidgets : L10n.editWidgets
                onClicked: scaffold.toggleEditing()
            }
        }
    }
    property Item statusChip: CoreStatusChip {
        status: scaffold.page.coreStatus
        onRestartRequested: scaffold.page.restartCore()
    }

    // Back in edit mode saves and leaves it; the page stays.
    CommonPopScope {
        popDecision: () => {
            if (!scaffold.editing)
                return true
            scaffold.toggleEditing()
            return false
        }
    }

    Flickable {
        id: flick
        anchors.fill: parent
        contentHeight: gridLoader.height + 16 + 88
        boundsBehavior: Flickable.StopAtBounds
        clip: true
        ScrollBar.vertical: CommonScrollBar {}

        GuardedLoader {
            id: gridLoader
            x: 16
            y: 16
            width: flick.width - 32
            sourceComponent: scaffold.editing ? editGrid : plainGrid
        }
    }

    Component {
        id: plainGrid
        Grid {
            crossAxisCount: scaffold.columns
            mainAxisSpacing: scaffold.spacing
            crossAxisSpacing: scaffold.spacing
            Repeater {
                model: scaffold.page.widgets
                GridItem {
                    id: tile
                    required property string modelData
                    crossAxisCellCount: scaffold.page.span(modelData)
                    // The tile fits this height: the card's own.
                    Item {
                        width: parent.width
                        implicitHeight: scaffold.cardHeight(scaffold.page.rows(tile.modelData))
                        DashboardCard {
                            anchors.fill: parent
                            widget: tile.modelData
                        }
                    }
                }
            }
        }
    }
    Component {
        id: editGrid
        SuperGrid {
            crossAxisCount: scaffold.columns
            mainAxisSpacing: scaffold.spacing
            crossAxisSpacing: scaffold.spacing
            items: scaffold.itemsOf(scaffold.page.widgets)
            onUpdated: scaffold.save()
            delegate: Item {
                id: editTile
                property var card
                implicitHeight: card ? scaffold.cardHeight(scaffold.page.rows(card.name)) : 0
                DashboardCard {
                    anchors.fill: parent
                    widget: editTile.card ? editTile.card.name : ""
                }
            }
        }
    }
    Component {
        id: addSheet
        AdaptiveSheetScaffold {
            title: L10n.add
            implicitHeight: 480
            Flickable {
                id: addFlick
                anchors.fill: parent
                contentHeight: addGrid.height + 32
                clip: true
                Grid {
                    id: addGrid
                    x: 16
                    y: 16
                    width: addFlick.width - 32
                    crossAxisCount: 8
                    mainAxisSpacing: 16
                    crossAxisSpacing: 16
                    Repeater {
                        model: scaffold.page.addable
                        GridItem {
                            id: addTile
                            required property string modelData
                            crossAxisCellCount: scaffold.page.span(modelData)
                            Item {
                                width: parent.width
                                implicitHeight: scaffold.cardHeight(scaffold.page.rows(addTile.modelData))
                                DashboardCard {
                                    anchors.fill: parent
                                    widget: addTile.modelData
                                    enabled: false
                                }
                                IconButton {
                                    objectName: "dashboardAddCard"
                                    x: parent.width - width + 8
                                    y: -8
                                    width: 24
                                    height: 24
                                    iconSize: 20
                                    variant: IconButton.Filled
                                    iconName: "add"
                                    toolTip: L10n.add
                                    onClicked: {
                                        const grid = gridLoader.item
                                        if (scaffold.editing && grid && grid.handleAdd)
                                            grid.handleAdd({name: addTile.modelData,
                                                            crossAxisCellCount: scaffold.page.span(addTile.modelData),
                                                            mainAxisCellCount: 0})
                                    }
                                }
                            }
                        }
                    }
                }
            }
        }
    }
}
