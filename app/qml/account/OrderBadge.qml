import QtQuick
import Lumeri.Kit

// The status pill of an order: a dot and the label in the status colour on its faint tint.
Rectangle {
    id: badge

    property var order
    readonly property color muted: Theme.onSurfaceVariant
    readonly property color foreground: {
        const role = order.badgeRole
        if (role === "primary")
            return Theme.primary
        if (role === "muted")
            return Theme.alpha(muted, order.badgeOpacity)
        return "#" + (order.badgeColor >>> 0).toString(16).padStart(8, "0")
    }
    readonly property color background: {
        const role = order.badgeRole
        if (role === "primary")
            return Theme.alpha(Theme.primary, order.badgeBackgroundOpacity)
        if (role === "muted")
            return Theme.alpha(muted, order.badgeBackgroundOpacity)
        return "#" + (order.badgeBackground >>> 0).toString(16).padStart(8, "0")
    }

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
            text: badge.order.badge
            font.family: Theme.labelMedium.family
            font.pixelSize: Theme.labelMedium.pixelSize
            font.weight: Font.Bold
            color: badge.foreground
        }
    }
}
