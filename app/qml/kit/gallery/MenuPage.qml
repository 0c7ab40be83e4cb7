import QtQuick
import Lumeri.Kit

// A popup menu opened from its button, with an icon-less entry, a disabled one, a submenu entry
// and a danger entry; beside it the same menu on its submenu.
PageStack {
    id: stack
    initialPage: CommonScaffold {
        title: "Profiles"
        actions: [
            CommonPopupBox {
                id: box
                objectName: "menuBox"
                popup: Component {
                    CommonPopupMenu {
                        items: [
                            {label: "Edit", iconName: "edit", onPressed: () => {}},
                            {label: "Update", iconName: "sync", onPressed: () => {}},
                            {label: "Share", iconName: "share"},
                            {label: "Export", iconName: "upload", subItems: [
                                {label: "As file", onPressed: () => {}},
                                {label: "As link", onPressed: () => {}}
                            ]},
                            {label: "Delete", iconName: "delete", danger: true, onPressed: () => {}}
                        ]
                    }
                }
                IconButton {
                    iconName: "more_vert"
                    onClicked: box.open()
                }
            }
        ]
        Item {}
    }
    Component.onCompleted: Qt.callLater(() => box.open())
}
