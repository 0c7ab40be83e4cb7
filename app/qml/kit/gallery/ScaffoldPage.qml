import QtQuick
import Lumeri.Kit

// A page in the scaffold: title, search and actions, keyword chips, a loading line, content and
// a floating button; in the narrow window the flat 76-high bar on the glass background.
PageStack {
    initialPage: CommonScaffold {
        id: scaffold
        title: "Requests"
        isLoading: true
        searchState: ({onSearch: () => {}, autoAddSearch: true, query: undefined})
        actions: [
            IconButton { iconName: "filter_list" },
            IconButton { iconName: "delete_sweep" }
        ]
        floatingActionButton: CommonFloatingActionButton {
            iconName: "add"
            text: "New profile"
        }
        Component.onCompleted: {
            addKeyword("example.com")
            addKeyword("DIRECT")
            addKeyword("192.168.1.10")
        }
        ListView {
            anchors.fill: parent
            model: 30
            delegate: ListItem {
                required property int index
                width: ListView.view.width
                title: ["api.example.com", "cdn.example.net", "mail.example.org"][index % 3]
                subtitle: "Rule · " + (index % 2 ? "Proxy" : "DIRECT") + " · 12:0" + (index % 10)
                leading: Icon { name: "public"; size: 24; color: Theme.onSurfaceVariant }
            }
        }
    }
}
