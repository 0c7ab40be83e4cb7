import QtQuick
import Lumeri.Kit

// The map editor (changed: reset offered) with its add dialog for a key and a value.
PageStack {
    id: stack
    initialPage: Item {}
    Component {
        id: mapPage
        MapInputPage {
            title: "Hosts"
            Component.onCompleted: {
                model.add("router.lan", "192.168.1.1")
                Qt.callLater(() => openEditor(2, "router.lan", "192.168.1.1"))
            }
        }
    }
    Component.onCompleted: Navigator.push(stack.currentPage, mapPage, {
        items: [["example.com", "93.184.216.34"], ["localhost", "127.0.0.1"]]
    })
}
