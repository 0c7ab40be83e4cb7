import QtQuick
import Lumeri.Kit

// What a list shows when it has nothing to show: an illustration above a short label, placed so
// that 37.5 % of the free height lies above it.
Item {
    id: root

    property string label
    property Component illustration

    Column {
        id: column
        anchors.horizontalCenter: parent.horizontalCenter
        y: Math.max(0, (root.height - height) * 0.375)
        width: Math.min(root.width, Math.max(loader.width, text.implicitWidth))
        spacing: 16

        Loader {
            id: loader
            anchors.horizontalCenter: parent.horizontalCenter
            sourceComponent: root.illustration
        }
        Text {
            id: text
            textFormat: Text.PlainText
            width: parent.width
            text: root.label
            font: Theme.toBold(Theme.titleMedium)
            color: Theme.toLight(Theme.onSurface)
            horizontalAlignment: Text.AlignHCenter
            wrapMode: Text.Wrap
        }
    }
}
