import QtQuick
import QtQuick.Controls
import Lumeri.Kit
import Lumeri.Proxies

// The core's open connections, polled a second after each answer while the core is connected
// and the window shown; a search and keyword chips narrow them; each row closes its connection,
// the bar's action closes all.
CommonScaffold {
    id: scaffold

    property ConnectionsPageState page: ConnectionsPageState {
        active: scaffold.Window.window !== null && scaffold.Window.window.visible
                && scaffold.Window.window.visibility !== Window.Minimized
    }

    title: L10n.connections
    searchState: ({onSearch: text => scaffold.page.search(text), autoAddSearch: true,
                   query: undefined})
    onKeywordsUpdate: keywords => page.setKeywords(keywords)
    actions: [closeAllButton]
    property Item closeAllButton: IconButton {
        objectName: "closeAllConnections"
        iconName: "delete_sweep"
        toolTip: L10n.closeAllConnections
        onClicked: scaffold.page.closeAll()
    }

    NullStatus {
        anchors.fill: parent
        visible: list.count === 0
        label: L10n.nullTip(L10n.connections)
        illustration: Component { ConnectionEmptyIllustration {} }
    }
    ListView {
        id: list
        anchors.fill: parent
        visible: count > 0
        model: scaffold.page.model
        boundsBehavior: Flickable.StopAtBounds
        clip: true
        bottomMargin: 88
        delegate: TrackerInfoItem {
            id: item
            width: list.width
            rows: scaffold.page.model
            detailTitle: L10n.details(L10n.connection)
            onKeywordTapped: keyword => scaffold.addKeyword(keyword)
            trailing: Component {
                IconButton {
                    objectName: "closeConnection"
                    iconName: "block"
                    toolTip: L10n.closeConnection
                    iconSize: 20
                    onClicked: scaffold.page.closeConnection(item.trackerId)
                }
            }
            required property string trackerId
        }
        ScrollBar.vertical: CommonScrollBar {}
    }
}
