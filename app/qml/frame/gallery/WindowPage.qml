import QtQuick
import Lumeri.Kit
import Lumeri.Kit.Gallery
import Lumeri.Desktop

// The pieces as the application frame puts them together, over the whole page.
Item {
    id: page

    Rectangle {
        anchors.fill: parent
        color: Theme.surface
    }
    WindowHeaderContainer {
        anchors.fill: parent
        windowState: HeaderFixture { pinned: true }
        shortcuts: QtObject {
            property string closeWindowSequence: "Ctrl+W"
            function closeWindowIntent() {}
        }

        AppSidebar {
            anchors.fill: parent
            logo: "qrc:/assets/brand/logo.png"
            sidebarState: SidebarFixture {
                shown: !Theme.isMobileLayout(page.width)
                showLabels: true
                currentIndex: 1
            }
            PagePlaceholder {
                anchors.fill: parent
                anchors.margins: 16
                text: L10n.proxies
            }
        }
    }
    StatusOverlay {
        anchors.fill: parent
        status: StatusFixture { currentText: "Profile updated" }
    }
}
