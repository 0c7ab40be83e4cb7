pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Shapes
import Lumeri.Kit

// The page background of the mobile look: a tinted vertical gradient, a diagonal wash (light
// theme) and two soft glowing discs under the content.
Item {
    id: root

    default property alias content: holder.data
    readonly property bool dark: Theme.dark
    // Pages that bring their own background look for this one among their ancestors.
    readonly property bool isMobileGlassBackground: true

    clip: true

    Rectangle {
        anchors.fill: parent
        gradient: Gradient {
            GradientStop {
                position: 0
                color: Theme.over(Theme.alpha(Theme.primary, root.dark ? 0.13 : 0.24), Theme.surface)
            }
            GradientStop {
                position: 0.48
                color: Theme.over(Theme.alpha(Theme.primary, 0.07),
                                  root.dark ? Theme.surfaceContainerLow : Theme.surface)
            }
            GradientStop {
                position: 1
                color: Theme.over(Theme.alpha(Theme.primary, root.dark ? 0.10 : 0.18), Theme.surface)
            }
        }
    }
    Shape {
        anchors.fill: parent
        visible: !root.dark
        ShapePath {
            strokeWidth: -1
            fillGradient: LinearGradient {
                x1: 0
                y1: 0
                x2: root.width
                y2: root.height
                GradientStop { position: 0; color: Theme.alpha(Theme.primary, 0.16) }
                GradientStop { position: 0.38; color: Theme.alpha(Theme.primary, 0) }
                GradientStop { position: 0.62; color: Theme.alpha(Theme.tertiary, 0) }
                GradientStop { position: 1; color: Theme.alpha(Theme.tertiary, 0.13) }
            }
            PathLine { x: root.width; y: 0 }
            PathLine { x: root.width; y: root.height }
            PathLine { x: 0; y: root.height }
            PathLine { x: 0; y: 0 }
        }
    }
    GlowDisc {
        diameter: 430
        x: root.width + 180 - diameter
        y: 96
    }
    GlowDisc {
        diameter: 460
        x: -210
        y: root.height - 70 - diameter
    }
    Item {
        id: holder
        anchors.fill: parent
    }

    component GlowDisc: Shape {
        id: disc
        property real diameter
        width: diameter
        height: diameter
        ShapePath {
            strokeWidth: -1
            fillGradient: RadialGradient {
                centerX: disc.diameter / 2
                centerY: disc.diameter / 2
                centerRadius: disc.diameter / 2
                focalX: centerX
                focalY: centerY
                GradientStop { position: 0; color: Theme.alpha(Theme.primary, Theme.dark ? 0.16 : 0.13) }
                GradientStop { position: 1; color: Theme.alpha(Theme.primary, 0) }
            }
            PathAngleArc {
                centerX: disc.diameter / 2
                centerY: disc.diameter / 2
                radiusX: disc.diameter / 2
                radiusY: disc.diameter / 2
                startAngle: 0
                sweepAngle: 360
            }
        }
    }
}
