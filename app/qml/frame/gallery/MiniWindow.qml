import QtQuick
import Lumeri.Kit

// A window drawn inside a gallery page: the surface with a thin outline, its content clipped.
Rectangle {
    default property alias content: inner.data

    color: Theme.surface
    border.width: 1
    border.color: Theme.outlineVariant
    radius: 8
    clip: true

    Item {
        id: inner
        anchors.fill: parent
        anchors.margins: 1
    }
}
