import QtQuick
import Lumeri.Kit

// Shrinks its child to 95 % while it is long-pressed and calls longPressed. It only watches the
// press: a child that takes presses itself (a card, a button) keeps its taps. A TapHandler here
// would not do: over the child it takes the press from it, and under it never sees one.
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
        scale: watcher.longPressing ? 0.95 : 1
        Behavior on scale {
            NumberAnimation {
                duration: 200
                easing.type: Easing.Bezier
                easing.bezierCurve: Curves.easeOut
            }
        }
    }
    Item {
        id: watcher
        property bool longPressing: false
        anchors.fill: parent
        PointHandler {
            id: press
            // A passive grab: the press goes on to the child.
            onActiveChanged: {
                if (active) {
                    hold.restart()
                } else {
                    hold.stop()
                    watcher.longPressing = false
                }
            }
            // A drag is no long press.
            onTranslationChanged: {
                if (Math.abs(translation.x) > Qt.styleHints.startDragDistance
                        || Math.abs(translation.y) > Qt.styleHints.startDragDistance)
                    hold.stop()
            }
        }
        Timer {
            id: hold
            interval: Qt.styleHints.mousePressAndHoldInterval
            onTriggered: {
                watcher.longPressing = true
                root.longPressed()
            }
        }
    }
}
