import QtQuick
import QtQuick.Controls.Material
import QtQuick.Layouts
import Lumeri.Kit

// One gallery page: a title and its demos flowing in a scrolling area.
Item {
    id: page

    property string title
    default property alias demos: flow.data
    // A page for the narrow window flows its demos in one column.
    readonly property bool narrow: width <= 600

    Rectangle {
        anchors.fill: parent
        color: Theme.surface
    }
    Flickable {
        id: flick
        anchors.fill: parent
        contentWidth: width
        contentHeight: column.height + 48
        clip: true
        ScrollBar.vertical: ScrollBar {}

        Column {
            id: column
            x: 24
            y: 24
            width: flick.width - 48
            spacing: 16

            Text {
                textFormat: Text.PlainText
                width: parent.width
                wrapMode: Text.Wrap
                text: page.title
                font: Theme.headlineSmall
                color: Theme.onSurface
            }
            Flow {
                id: flow
                width: parent.width
                spacing: 16
            }
        }
    }
}
