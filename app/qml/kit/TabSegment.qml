import QtQuick
import Lumeri.Kit

// One segment of CommonTabBar, made and placed by the bar: the label, dimmed while pressed,
// bolder while highlighted, scaled by the bar's spring while the thumb is dragged over it. The
// bar tests hits itself; this item only draws and answers accessibility.
Item {
    id: segment

    property CommonTabBar tabBar
    property int index
    property string text
    property font labelFont
    property bool highlighted
    property bool pressed
    property bool segmentEnabled: true
    property bool selected
    // The chosen segment's label colour; transparent: the default one.
    property color selectedLabelColor: "transparent"
    // 0 leftmost, 1 rightmost, 2 in between: where the content scales from.
    property int location: 2
    property real contentScale: 1

    readonly property list<real> ease: [0.25, 0.1, 0.25, 1, 1, 1]

    Item {
        anchors.fill: parent
        scale: segment.contentScale
        transformOrigin: segment.location === 0 ? Item.Left
                       : segment.location === 1 ? Item.Right : Item.Center

        Text {
            objectName: "tabSegmentLabel"
            textFormat: Text.PlainText
            anchors.centerIn: parent
            text: segment.text
            font.family: segment.labelFont.family
            font.pixelSize: 13
            font.weight: segment.highlighted ? Font.DemiBold : Font.Medium
            color: !segment.segmentEnabled ? "#737a7a7a"
                   : segment.selected && segment.selectedLabelColor.a > 0 ? segment.selectedLabelColor
                   : Theme.onSurface
            opacity: segment.pressed && !segment.highlighted && segment.segmentEnabled ? 0.2 : 1

            Behavior on opacity {
                NumberAnimation {
                    duration: 470
                    easing.type: Easing.BezierSpline
                    easing.bezierCurve: segment.ease
                }
            }
            Behavior on color {
                ColorAnimation {
                    duration: 200
                    easing.type: Easing.BezierSpline
                    easing.bezierCurve: segment.ease
                }
            }
        }
    }

    Accessible.role: Accessible.RadioButton
    Accessible.name: text
    Accessible.checkable: true
    Accessible.checked: selected
    Accessible.onPressAction: if (segment.tabBar) segment.tabBar.pressSegment(segment.index)
}
