import QtQuick
import QtQuick.Controls.Material
import Lumeri.Kit
import Lumeri.Proxies

// The proxies page: the shown groups of the current profile as tabs (or one folding list), a
// search over proxy names, locate and delay-test for the current group, and the menu of the
// display settings and the providers sheets.
CommonScaffold {
    id: scaffold

    property ProxiesPageState page: ProxiesPageState {}
    function openSettings() {
        Navigator.showSheet(scaffold, settingsSheet, {page: scaffold.page},
                            {isScrollControlled: true})
    }
    Component {
        id: settingsSheet
        ProxiesSetting { objectName: "proxiesSettingsSheet" }
    }
    function openProviders() {
        Navigator.showExtend(scaffold, providersSheet, {}, {})
    }
    Component {
        id: providersSheet
        ProvidersView {}
    }

    title: L10n.proxies
    isLoading: page.loading
    searchState: ({onSearch: text => scaffold.page.search(text), autoAddSearch: true,
                   query: undefined})
    // Locate only where there are tabs; a hidden action would still take its place in the bar.
    actions: page.tabLayout ? [locateButton, menuButton] : [menuButton]
    property Item locateButton: IconButton {
        iconName: "my_location"
        toolTip: L10n.locateNode
        onClicked: if (layoutLoader.item && layoutLoader.item.scrollToGroupSelected) // qmllint disable type
            layoutLoader.item.scrollToGroupSelected()
    }
    // The kit's menu: its entries take a screen reader's press as a tap.
    property Item menuButton: CommonPopupBox {
        id: menuBox
        objectName: "proxiesMenuBox"
        popup: Component {
            CommonPopupMenu {
                objectName: "proxiesMenu"
                items: {
                    const entries = [{label: L10n.settings, iconName: "settings",
                                      onPressed: () => scaffold.openSettings()}]
                    if (scaffold.page.hasProviders)
                        entries.push({label: L10n.providers, iconName: "dns",
                                      onPressed: () => scaffold.openProviders()})
                    return entries
                }
            }
        }
        IconButton {
            objectName: "proxiesMenuButton"
            iconName: "more_vert"
            toolTip: L10n.more
            onClicked: menuBox.open()
        }
    }
    // One press starts one run; the button is gone until the run has ended, failed or not.
    floatingActionButton: DelayTestButton {
        objectName: "delayTestButton"
        visible: scaffold.page.tabLayout
        busy: scaffold.page.testingCurrentGroup
        onRun: scaffold.page.delayTestCurrentGroup()
    }

    // Leaving the page leaves search mode and empties the query, so it opens unfiltered.
    Connections {
        target: scaffold.page
        function onCurrentChanged() {
            if (!scaffold.page.current)
                scaffold.handleExitSearching()
        }
    }

    GuardedLoader {
        id: layoutLoader
        anchors.fill: parent
        sourceComponent: scaffold.page.tabLayout ? tabView : listView
    }
    Component {
        id: tabView
        ProxiesTabView { page: scaffold.page }
    }
    Component {
        id: listView
        ProxiesListView { page: scaffold.page }
    }
}
