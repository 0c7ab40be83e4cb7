import QtQuick
import QtQuick.Templates as T
import QtQuick.Controls.Material
import QtQuick.Controls.Material.impl
import Lumeri.Kit

// A Material 3 icon button: standard, filled, tonal or outlined. Compact under
// KitStyle.compactIconButtons: 4 of horizontal padding, none vertical, an icon of ap(20).
T.Button {
    id: control
    // This Qt's buttons offer a screen reader a press that does nothing: a press is a click.
    Accessible.onPressAction: if (control.enabled) control.clicked()

    enum Variant { Standard, Filled, Tonal, Outlined }
    property int variant: IconButton.Standard
    property string iconName
    // The icon's colour when enabled; by default the variant's, or KitStyle.iconColor.
    property color iconColor: {
        if (variant === IconButton.Filled)
            return Theme.onPrimary
        if (variant === IconButton.Tonal)
            return Theme.onSecondaryContainer
        return KitStyle.iconColor.valid ? KitStyle.iconColor : Theme.onSurfaceVariant
    }
    property real iconSize: compact ? Theme.ap(20) : 24
    property string toolTip

    readonly property bool compact: KitStyle.compactIconButtons
    readonly property color contentColor: enabled ? iconColor : Theme.alpha(Theme.onSurface, 0.38)

    implicitWidth: compact ? iconSize + 8 : 40
    implicitHeight: compact ? iconSize : 40
    padding: 0

    // A tooltip is a popup, and a long list's rows each hold buttons: it is made at the first
    // hover that would show it.
    Loader {
        id: tip
        objectName: "toolTipSlot"
        active: false
        sourceComponent: PlainToolTip {
            objectName: "iconButtonToolTip"
            parent: control
            visible: control.toolTip.length > 0 && control.hovered
            text: control.toolTip
            delay: 500
        }
    }
    onHoveredChanged: if (hovered && toolTip.length > 0) tip.active = true
    Accessible.name: toolTip

    contentItem: Item {
        Icon {
            anchors.centerIn: parent
            name: control.iconName
            size: control.iconSize
            color: control.contentColor
        }
    }

    background: Rectangle {
        radius: Math.min(width, height) / 2
        color: {
            if (control.variant === IconButton.Filled)
                return control.enabled ? Theme.primary : Theme.alpha(Theme.onSurface, 0.12)
            if (control.variant === IconButton.Tonal)
                return control.enabled ? Theme.secondaryContainer : Theme.alpha(Theme.onSurface, 0.12)
            return "transparent"
        }
        border.width: control.variant === IconButton.Outlined ? 1 : 0
        border.color: control.enabled ? Theme.outline : Theme.alpha(Theme.onSurface, 0.12)

        Rectangle {
            anchors.fill: parent
            radius: parent.radius
            color: control.contentColor
            opacity: !control.enabled ? 0 : control.down ? 0.1
                : (control.hovered || control.visualFocus) ? 0.08 : 0
        }
        Ripple {
            width: parent.width
            height: parent.height
            clipRadius: parent.radius
            pressed: control.pressed
            anchor: control
            active: control.enabled && control.down
            color: Theme.alpha(control.contentColor, 0.12)
        }
    }
}
