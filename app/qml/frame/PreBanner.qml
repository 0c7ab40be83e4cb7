import QtQuick
import Lumeri.Desktop
import Lumeri.Kit

// A "PRE" band across the top-right corner while the application has not finished starting.
Item {
    id: banner

    property bool shown: Desktop.preRelease

    visible: shown
    clip: true
    width: 80
    height: 80

    Rectangle {
        width: 120
        height: 22
        // Centred on the corner's diagonal, 30 in from each edge.
        x: banner.width - 90
        y: 19
        rotation: 45
        color: Theme.error
        Text {
            anchors.centerIn: parent
            text: "PRE"
            color: Theme.onError
            font: Theme.withWeight(Theme.labelMedium, Font.Bold)
        }
    }
}
