import QtQuick
import QtQuick.Templates as T
import QtQuick.Controls.Material
import QtQuick.Controls.Material.impl
import Qt5Compat.GraphicalEffects
import Lumeri.Kit

// A translucent rounded card of the mobile look with a faint white border and a soft shadow.
// The margins lie outside the shape (the shadow may reach into them), the padding inside. With
// tappable set the whole shape is a tap target with an ink ripple.
T.Control {
    id: card

    // Rows inside know by this that they lie in a glass card (an open row's container starts
    // transparent here).
    readonly property bool isMobileGlassCard: true
    property real radius: 24
    property color color: Theme.dark ? Theme.alpha("white", 0.08) : Theme.alpha("white", 0.54)
    property color borderColor: Theme.dark ? Theme.alpha("white", 0.14) : Theme.alpha("white", 0.94)
    property real borderWidth: 1.2
    property bool tappable: false
    property real marginLeft: 0
    property real marginTop: 0
    property real marginRight: 0
    property real marginBottom: 0
    default property alias content: holder.data

    signal tapped()

    implicitWidth: Math.max(implicitBackgroundWidth + leftInset + rightInset,
                            implicitContentWidth + leftPadding + rightPadding)
    implicitHeight: Math.max(implicitBackgroundHeight + topInset + bottomInset,
                             implicitContentHeight + topPadding + bottomPadding)
    leftInset: marginLeft
    topInset: marginTop
    rightInset: marginRight
    bottomInset: marginBottom
    padding: 0
    leftPadding: marginLeft + padding
    topPadding: marginTop + padding
    rightPadding: marginRight + padding
    bottomPadding: marginBottom + padding

    Accessible.role: tappable ? Accessible.Button : Accessible.Grouping
    Accessible.onPressAction: if (card.tappable && card.enabled) card.tapped()

    background: Item {
        RectangularGlow {
            anchors.fill: parent
            anchors.topMargin: 5
            anchors.bottomMargin: -5
            glowRadius: 10
            spread: 0
            cornerRadius: card.radius + glowRadius
            color: Theme.alpha("black", Theme.dark ? 0.18 : 0.04)
        }
        Rectangle {
            id: shape
            anchors.fill: parent
            radius: card.radius
            color: card.color
            border.color: card.borderColor
            border.width: card.borderWidth
            Behavior on color { ColorAnimation { duration: 200 } }
        }
        // Pages hold many cards that take no taps: only a tappable card builds its ripple.
        Loader {
            anchors.fill: parent
            active: card.tappable
            sourceComponent: Ripple {
                clipRadius: card.radius
                pressed: tap.pressed
                anchor: card
                active: tap.pressed
                color: Theme.alpha(Theme.onSurface, 0.1)
            }
        }
    }

    contentItem: Item {
        id: holder
        implicitWidth: childrenRect.width
        implicitHeight: childrenRect.height
    }

    TapHandler {
        id: tap
        enabled: card.tappable
        onTapped: card.tapped()
    }
}
