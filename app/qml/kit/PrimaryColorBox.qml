import QtQuick
import Lumeri.Kit

// Shows its content in the colours a seed would give: `scheme` is the scheme generated from
// primaryColor (none: the system's colour, never the configured seed) at the theme's brightness
// with the configured variant. The content reads its colours from `scheme`.
Item {
    id: box

    property var primaryColor
    readonly property SchemeColors scheme: SchemeColors {
        seed: box.primaryColor
    }

    implicitWidth: childrenRect.width
    implicitHeight: childrenRect.height
}
