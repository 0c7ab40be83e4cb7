import QtQuick
import Lumeri.Kit

// A local image file, drawn as SVG when svg is set; the fallback shows when it cannot be drawn.
Item {
    id: root

    property string file
    property bool svg: false
    property Component fallback

    implicitWidth: 24
    implicitHeight: 24

    Picture {
        id: picture
        anchors.fill: parent
        file: root.file
        svg: root.svg
    }
    Loader {
        anchors.fill: parent
        active: picture.status !== Picture.Ready
        sourceComponent: root.fallback
    }
}
