import QtQuick
import Lumeri.Kit
import Lumeri.Kit.Gallery
import Lumeri.Desktop

GalleryPage {
    id: page
    title: "Sidebar with and without labels"

    component Sample: MiniWindow {
        property alias sidebarState: sidebar.sidebarState
        width: Math.min(360, page.width - 48)
        height: 640
        AppSidebar {
            id: sidebar
            anchors.fill: parent
            logo: "qrc:/assets/brand/logo.png"
            PagePlaceholder {
                anchors.fill: parent
                anchors.margins: 8
                text: "Dashboard"
            }
        }
    }

    Demo {
        label: "Labels shown"
        boxWidth: Math.min(360, page.width - 48)
        Sample { sidebarState: SidebarFixture { showLabels: true } }
    }
    Demo {
        label: "Icons only, the third page current"
        boxWidth: Math.min(360, page.width - 48)
        Sample { sidebarState: SidebarFixture { showLabels: false; currentIndex: 2 } }
    }
}
