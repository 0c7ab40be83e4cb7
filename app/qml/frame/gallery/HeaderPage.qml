pragma ComponentBehavior: Bound
import QtQuick
import Lumeri.Kit
import Lumeri.Kit.Gallery
import Lumeri.Desktop

GalleryPage {
    id: page
    title: "Window header"

    component Sample: MiniWindow {
        property alias windowState: header.windowState
        width: Math.min(760, page.width - 48)
        height: 120
        WindowHeader {
            id: header
            anchors.left: parent.left
            anchors.right: parent.right
        }
        PagePlaceholder {
            anchors.fill: parent
            anchors.topMargin: 48
            anchors.margins: 8
        }
    }

    Demo {
        label: "Pinned and maximised"
        boxWidth: Math.min(760, page.width - 48)
        Sample { windowState: HeaderFixture { pinned: true; maximized: true } }
    }
    Demo {
        label: "Not pinned, restored"
        boxWidth: Math.min(760, page.width - 48)
        Sample { windowState: HeaderFixture {} }
    }
}
