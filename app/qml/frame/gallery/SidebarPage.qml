pragma ComponentBehavior: Bound
import QtQuick
import Lumeri.Kit
import Lumeri.Kit.Gallery
import Lumeri.Desktop

GalleryPage {
    id: page
    title: "Sidebar with and without labels"
    // Both samples side by side, also in the narrow window, where a second row would fall
    // below the picture.
    readonly property real sampleWidth: Math.min(360, (page.width - 48 - 16) / 2)

    component Sample: MiniWindow {
        property alias sidebarState: sidebar.sidebarState
        width: page.sampleWidth
        height: 640
        AppSidebar {
            id: sidebar
            anchors.fill: parent
            logo: "qrc:/assets/brand/logo.png"
            PagePlaceholder {
                anchors.fill: parent
                anchors.margins: 8
                text: L10n.dashboard
            }
        }
    }

    Demo {
        label: "Labels shown"
        boxWidth: page.sampleWidth
        Sample { sidebarState: SidebarFixture { showLabels: true } }
    }
    Demo {
        label: "Icons only, page 3 current"
        boxWidth: page.sampleWidth
        Sample { sidebarState: SidebarFixture { showLabels: false; currentIndex: 2 } }
    }
}
