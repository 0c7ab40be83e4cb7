import QtQuick
import Lumeri.Kit
import Lumeri.Kit.Gallery
import Lumeri.Desktop

GalleryPage {
    id: page
    title: "Start-up banner"

    Demo {
        label: "Shown until the application has started"
        boxWidth: Math.min(360, page.width - 48)
        MiniWindow {
            width: Math.min(360, page.width - 48)
            height: 200
            PagePlaceholder {
                anchors.fill: parent
                anchors.margins: 8
            }
            PreBanner {
                anchors.top: parent.top
                anchors.right: parent.right
                shown: true
            }
        }
    }
}
