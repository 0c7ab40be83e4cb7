import QtQuick
import Lumeri.Kit

// Gives the filled buttons below it the compact style; as large as its one child. Any item can
// set KitStyle.compactFilledButtons itself instead.
Item {
    default property alias content: holder.data

    implicitWidth: holder.childrenRect.width
    implicitHeight: holder.childrenRect.height
    KitStyle.compactFilledButtons: true

    Item {
        id: holder
        anchors.fill: parent
    }
}
