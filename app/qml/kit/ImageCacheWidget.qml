import QtQuick
import Lumeri.Kit

// The image at an address through the file cache: the cached copy at once, a fresh one when it
// arrives; the fallback while there is none or when it cannot be drawn.
Item {
    id: root

    property string url
    property Component fallback

    implicitWidth: 24
    implicitHeight: 24

    ImageCacheSource {
        id: source
        url: root.url
    }
    CommonImage {
        anchors.fill: parent
        visible: source.file.length > 0
        file: source.file
        svg: source.svg
        fallback: root.fallback
    }
    Loader {
        anchors.fill: parent
        active: source.file.length === 0
        sourceComponent: root.fallback
    }
}
