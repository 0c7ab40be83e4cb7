import QtQuick
import Lumeri.Kit

// The card every section of the desktop shell is built from: radius 18, the surface at 94 %, a
// fine border and a soft shadow.
Item {
    id: surface

    property real padding: 20
    default property alias content: holder.data

    implicitHeight: holder.childrenRect.height + 2 * padding

    Rectangle {
        anchors.fill: parent
        anchors.topMargin: 8
        radius: 18
        color: Theme.alpha("black", Theme.dark ? 0.13 : 0.035)
    }
    Rectangle {
        anchors.fill: parent
        radius: 18
        color: Theme.alpha(Theme.surface, 0.94)
        border.width: 1
        border.color: Theme.alpha(Theme.outlineVariant, 0.65)
    }
    Item {
        id: holder
        anchors.fill: parent
        anchors.margins: surface.padding
    }
}
