import QtQuick
import Lumeri.Kit

// The list editor with entries, two of them selected (delete and select all offered), and the
// map editor's add dialog.
PageStack {
    id: stack
    initialPage: Item {}
    Component {
        id: listPage
        ListInputPage {
            title: "Bypass domains"
            maxLength: 512
            Component.onCompleted: {
                model.toggle(1)
                model.toggle(2)
            }
        }
    }
    Component.onCompleted: Navigator.push(stack.currentPage, listPage, {
        items: ["localhost", "*.local", "*.lan", "10.0.0.0/8", "172.16.0.0/12", "192.168.0.0/16"]
    })
}
