import QtQuick
import Lumeri.Kit

// An editor's form centred in the space, its floating action button (in a FloatWrapper) at the
// bottom-right corner.
Item {
    id: root

    property Item floating
    default property alias content: centre.data

    Item {
        id: centre
        anchors.centerIn: parent
        width: childrenRect.width
        height: childrenRect.height
    }
    Item {
        id: corner
        anchors.right: parent.right
        anchors.bottom: parent.bottom
        width: childrenRect.width
        height: childrenRect.height
    }
    onFloatingChanged: if (floating) floating.parent = corner
    Component.onCompleted: if (floating) floating.parent = corner
}
