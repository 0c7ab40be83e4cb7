import QtQuick
import QtQuick.Controls.Material
import Lumeri.Kit

// A text that shows the whole of itself in a tooltip (hover, or a long press on touch screens)
// only when it does not fit its width.
Text {
    id: root

    readonly property bool overflowing: width > 0
        && Theme.measure.computeTextIsOverflow(text, font, maximumLineCount < 10000 ? maximumLineCount : 0, width)

    elide: Text.ElideRight

    HoverHandler {
        id: hover
        enabled: root.overflowing
    }
    TapHandler {
        id: press
        enabled: root.overflowing
        acceptedDevices: PointerDevice.TouchScreen
    }
    PlainToolTip {
        parent: root
        visible: root.overflowing && (hover.hovered || press.pressed)
        text: root.text
        delay: 300
        y: -height - 4
    }
}
