import QtQuick
import QtQuick.Templates as T
import QtQuick.Controls.Material
import QtQuick.Controls.Material.impl
import Lumeri.Kit

// The standard pressable card: plain (bordered) or filled (tonal), selected or in error, with an
// optional header and a selection marker, in the desktop look or, in a window 600 wide or less,
// the translucent mobile look. A disabled card (enabled: false, the absent press handler) does
// not react and draws its text and icons in the disabled colour. Text and icons inside that set
// no colour of their own take the card's colours (Material.foreground, KitStyle.iconColor).
T.AbstractButton {
    id: card
    // This Qt's buttons offer a screen reader a press that does nothing: a press is a click.
    Accessible.onPressAction: if (card.enabled) card.clicked()

    enum Type { Plain, Filled }
    property int type: CommonCard.Plain
    property bool isSelected: false
    property bool isError: false
    property bool enterAnimated: false
    // Laid over the whole content while the card is selected.
    property Component selectWidget
    // The header: a label and an optional icon.
    property string infoLabel
    property string infoIcon
    // The corner radius; by default 28 in the mobile look and 14 in the desktop look.
    property real radius: mobile ? 28 : 14
    // Another scheme than the theme's for the card's colours (a tile previewing a seed colour).
    property SchemeColors scheme: null
    default property alias content: body.data

    readonly property bool mobile: Theme.isMobileLayout(Window.width)
    readonly property color foreground: style.foreground
    readonly property color iconColor: style.iconColor

    // Named by its text or its header; a card of other content names itself.
    Accessible.name: text.length > 0 ? text : infoLabel

    implicitWidth: Math.max(implicitBackgroundWidth, implicitContentWidth + leftPadding + rightPadding)
    implicitHeight: Math.max(implicitBackgroundHeight, implicitContentHeight + topPadding + bottomPadding)
    padding: 0
    hoverEnabled: enabled
    font: Theme.labelLarge
    Material.foreground: style.foreground
    KitStyle.iconColor: style.iconColor

    CommonCardStyle {
        id: style
        filled: card.type === CommonCard.Filled
        mobile: card.mobile
        selected: card.isSelected
        error: card.isError
        active: card.hovered || card.visualFocus || card.down
        enabled: card.enabled
        scheme: card.scheme
    }

    background: Rectangle {
        radius: card.radius
        color: style.background
        border.color: style.border
        border.width: style.borderWidth

        Rectangle {
            anchors.fill: parent
            radius: card.radius
            color: style.foreground
            opacity: !card.enabled ? 0 : card.down ? 0.1 : (card.hovered || card.visualFocus) ? 0.08 : 0
        }
        Ripple {
            width: parent.width
            height: parent.height
            clipRadius: card.radius
            pressed: card.pressed
            anchor: card
            active: card.enabled && card.down
            color: Theme.alpha(style.foreground, 0.12)
        }
    }

    // Lists hold hundreds of cards: the header, the marker and the enter animation are built only
    // for the cards that use them.
    contentItem: Item {
        implicitWidth: Math.max(header.item ? (header.item as Item).implicitWidth : 0,
                                body.implicitWidth)
        implicitHeight: (header.item ? (header.item as Item).implicitHeight : 0) + body.implicitHeight

        Loader {
            id: header
            active: card.infoLabel.length > 0
            width: parent.width
            sourceComponent: InfoHeader {
                label: card.infoLabel
                iconName: card.infoIcon
                bottomPadding: 0
            }
        }
        Item {
            id: body
            y: header.item ? (header.item as Item).height : 0
            width: parent.width
            height: parent.height - y
            implicitWidth: childrenRect.width
            implicitHeight: childrenRect.height
        }
        Loader {
            anchors.fill: parent
            active: card.isSelected && card.selectWidget !== null
            sourceComponent: card.selectWidget
        }
    }

    Loader {
        active: card.enterAnimated
        sourceComponent: Item {
            FadeScaleEnter {
                target: card
            }
        }
    }
}
