import QtQuick
import Lumeri.Kit

// The selection marker of a card: a check in an inversePrimary circle, in the card's icon colour.
Rectangle {
    property color circleColor: Theme.inversePrimary
    implicitWidth: 24
    implicitHeight: 24
    radius: width / 2
    color: circleColor
    Behavior on color { ColorAnimation { duration: 200 } }

    Icon {
        anchors.centerIn: parent
        name: "check"
        size: 16
        Behavior on color { ColorAnimation { duration: 200 } }
    }
}
