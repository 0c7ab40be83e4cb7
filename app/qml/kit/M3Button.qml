import QtQuick
import QtQuick.Templates as T
import QtQuick.Controls.Material
import QtQuick.Controls.Material.impl
import Lumeri.Kit

// The Material 3 buttons that Qt's Material style lacks: filled, tonal, outlined and text.
// FilledButton, TonalButton, OutlinedButton and TextButton set the variant. Filled and tonal
// buttons become compact under KitStyle.compactFilledButtons.
T.Button {
    id: control
    // This Qt's buttons offer a screen reader a press that does nothing: a press is a click.
    Accessible.onPressAction: if (control.enabled) control.clicked()

    enum Variant { Filled, Tonal, Outlined, Text }
    property int variant: M3Button.Filled
    property string iconName
    // The content colour of the outlined and text variants (a destructive action's in error).
    property color accent: Theme.primary

    readonly property bool filledKind: variant === M3Button.Filled || variant === M3Button.Tonal
    readonly property bool compact: filledKind && KitStyle.compactFilledButtons
    readonly property color containerColor: {
        if (!filledKind)
            return "transparent"
        if (!enabled)
            return Theme.alpha(Theme.onSurface, 0.12)
        return variant === M3Button.Filled ? Theme.primary : Theme.secondaryContainer
    }
    readonly property color contentColor: {
        if (!enabled)
            return Theme.alpha(Theme.onSurface, 0.38)
        if (variant === M3Button.Filled)
            return Theme.onPrimary
        if (variant === M3Button.Tonal)
            return Theme.onSecondaryContainer
        return control.accent
    }

    implicitWidth: Math.max(implicitBackgroundWidth + leftInset + rightInset,
                            implicitContentWidth + leftPadding + rightPadding)
    implicitHeight: Math.max(implicitBackgroundHeight + topInset + bottomInset,
                             implicitContentHeight + topPadding + bottomPadding)
    leftPadding: compact ? 8 : (variant === M3Button.Text ? 12 : (iconName.length > 0 ? 16 : 24))
    rightPadding: compact ? 8 : (variant === M3Button.Text ? 12 : 24)
    topPadding: 0
    bottomPadding: 0
    spacing: 8
    font: Theme.labelLarge

    contentItem: Item {
        implicitWidth: row.implicitWidth
        implicitHeight: row.implicitHeight
        Row {
            id: row
            anchors.centerIn: parent
            spacing: control.spacing
            Icon {
                anchors.verticalCenter: parent.verticalCenter
                visible: control.iconName.length > 0
                name: control.iconName
                size: 18
                color: control.contentColor
            }
            Text {
                textFormat: Text.PlainText
                anchors.verticalCenter: parent.verticalCenter
                text: control.text
                font: control.font
                color: control.contentColor
            }
        }
    }

    background: Rectangle {
        implicitWidth: control.compact ? 0 : 64
        implicitHeight: control.compact ? 32 : 40
        radius: height / 2
        color: control.containerColor
        border.width: control.variant === M3Button.Outlined ? 1 : 0
        border.color: control.enabled ? Theme.outline : Theme.alpha(Theme.onSurface, 0.12)

        // The state layer: hover and focus 8 %, press 10 %.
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
