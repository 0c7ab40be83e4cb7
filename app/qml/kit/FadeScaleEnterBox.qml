import QtQuick
import Lumeri.Kit

// Shows its child with the enter animation once, when first shown.
Item {
    id: box

    default property alias content: holder.data

    implicitWidth: holder.childrenRect.width
    implicitHeight: holder.childrenRect.height

    Item {
        id: holder
        anchors.fill: parent
        transformOrigin: Item.Center
    }
    FadeScaleEnter {
        target: holder
    }
}
