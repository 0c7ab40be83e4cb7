import QtQuick
import Lumeri.Kit

// Gives the icon buttons below it the compact style; as large as its one child. Any item can
// set KitStyle.compactIconButtons itself instead.
Item {
    default property alias content: holder.data

    implicitWidth: holder.childrenRect.width
    implicitHeight: holder.childrenRect.height
    KitStyle.compactIconButtons: true

    Item {
        id: holder
        anchors.fill: parent
    }
}
