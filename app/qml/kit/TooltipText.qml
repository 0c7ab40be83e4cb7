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
        onHoveredChanged: if (hovered) tip.active = true
    }
    TapHandler {
        id: press
        enabled: root.overflowing
        acceptedDevices: PointerDevice.TouchScreen
        onPressedChanged: if (pressed) tip.active = true
    }
    // A tooltip is a popup, and a long list's rows each hold such texts: it is made at the first
    // hover or press that would show it.
    Loader {
        id: tip
        objectName: "toolTipSlot"
        active: false
        sourceComponent: PlainToolTip {
            objectName: "textToolTip"
            parent: root
            visible: root.overflowing && (hover.hovered || press.pressed)
            text: root.text
            delay: 300
            y: -height - 4
        }
    }
}
