import QtQuick
import Lumeri.Kit

// The status pill of an order: a dot and the label in the status colour on its faint tint.
Rectangle {
    id: badge

    property string label
    // "primary" and "muted" take the theme's colour at their opacities; "fixed" its own colours.
    property string tone: "muted"
    property color fixedColor
    property real toneOpacity: 1
    property color fixedBackground
    property real backgroundOpacity: 1
    readonly property color muted: Theme.onSurfaceVariant
    readonly property color foreground: tone === "primary" ? Theme.primary
        : tone === "muted" ? Theme.alpha(muted, toneOpacity) : fixedColor
    readonly property color background: tone === "primary" ? Theme.alpha(Theme.primary, backgroundOpacity)
        : tone === "muted" ? Theme.alpha(muted, backgroundOpacity) : fixedBackground

    implicitWidth: row.implicitWidth + 18
    implicitHeight: 24
    radius: 12
    color: background
    border.width: 1
    border.color: Theme.alpha(foreground, 0.34)

    Row {
        id: row
        anchors.centerIn: parent
        spacing: 6
        Rectangle {
            anchors.verticalCenter: parent.verticalCenter
            width: 6
            height: 6
            radius: 3
            color: badge.foreground
        }
        Text {
            textFormat: Text.PlainText
            text: badge.label
            font.family: Theme.labelMedium.family
            font.pixelSize: Theme.labelMedium.pixelSize
            font.weight: Font.Bold
            color: badge.foreground
        }
    }
}
