pragma ComponentBehavior: Bound
import QtQuick
import Lumeri.Kit
import Lumeri.Kit.Gallery
import Lumeri.Desktop

GalleryPage {
    id: page
    title: "Status messages"

    component Sample: MiniWindow {
        property alias status: overlay.status
        width: Math.min(620, page.width - 48)
        height: 150
        PagePlaceholder {
            anchors.fill: parent
            anchors.margins: 8
        }
        StatusOverlay {
            id: overlay
            anchors.fill: parent
            topOffset: 0
        }
    }

    Demo {
        label: "A short message"
        boxWidth: Math.min(620, page.width - 48)
        Sample { status: StatusFixture { currentText: "Profile updated" } }
    }
    Demo {
        label: "A long message, cut after three lines"
        boxWidth: Math.min(620, page.width - 48)
        Sample {
            status: StatusFixture {
                currentText: "The subscription could not be updated: the server answered with a "
                    + "page that is not a profile. Check the address in the profile's settings, "
                    + "or ask the provider whether the link is still valid, then try once more."
            }
        }
    }
    Demo {
        label: "With an action"
        boxWidth: Math.min(620, page.width - 48)
        Sample {
            status: StatusFixture {
                currentText: "Connection closed"
                currentActionLabel: "Undo"
            }
        }
    }
}
