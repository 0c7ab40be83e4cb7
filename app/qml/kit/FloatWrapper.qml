import QtQuick
import Lumeri.Kit

// A floating action button with 16 of margin on every side.
Item {
    default property alias content: holder.data

    implicitWidth: holder.childrenRect.width + 32
    implicitHeight: holder.childrenRect.height + 32
    width: implicitWidth
    height: implicitHeight

    Item {
        id: holder
        x: 16
        y: 16
        width: childrenRect.width
        height: childrenRect.height
    }
}
