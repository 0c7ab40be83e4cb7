import QtQuick
import Lumeri.Kit

// Shrinks its child to 95 % while it is long-pressed and calls longPressed. It only watches the
// press (a passive grab), so a child that takes presses itself, a card or a button, keeps its
// taps.
Item {
    id: root

    default property alias content: holder.data
    signal longPressed()

    implicitWidth: holder.childrenRect.width
    implicitHeight: holder.childrenRect.height

    Item {
        id: holder
        objectName: "effectContent"
        anchors.fill: parent
        scale: press.longPressing ? 0.95 : 1
        Behavior on scale {
            NumberAnimation {
                duration: 200
                easing.type: Easing.Bezier
                easing.bezierCurve: Curves.easeOut
            }
        }
    }
    TapHandler {
        id: press
        property bool longPressing: false
        gesturePolicy: TapHandler.DragThreshold
        onLongPressed: {
            longPressing = true
            root.longPressed()
        }
        onPressedChanged: if (!pressed) longPressing = false
    }
}
