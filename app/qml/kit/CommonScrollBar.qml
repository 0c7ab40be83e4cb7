import QtQuick
import QtQuick.Controls.Material
import Lumeri.Kit

// The kit's scroll bar: 6 thick with round ends, draggable thumb and clickable track. With the
// flags off the thumb shows while the content moves and fades afterwards. Vertical lists on the
// desktop take it as `ScrollBar.vertical: CommonScrollBar {}`; horizontal ones take none.
ScrollBar {
    id: bar

    property bool trackVisible: false
    property bool thumbVisible: false

    interactive: true
    policy: thumbVisible ? ScrollBar.AlwaysOn : ScrollBar.AsNeeded
    padding: 2

    contentItem: Rectangle {
        implicitWidth: 6
        implicitHeight: 6
        radius: 3
        color: bar.pressed ? Theme.alpha(Theme.onSurface, 0.6) : Theme.alpha(Theme.onSurface, 0.38)
        opacity: bar.policy === ScrollBar.AlwaysOn || (bar.active && bar.size < 1) ? 1 : 0
        Behavior on opacity { NumberAnimation { duration: 300 } }
    }
    background: Rectangle {
        implicitWidth: 10
        implicitHeight: 10
        radius: 5
        color: Theme.alpha(Theme.onSurface, 0.06)
        visible: bar.trackVisible && bar.size < 1
    }
}
