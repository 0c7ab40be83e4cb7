import QtQuick
import QtQuick.Controls.Material
import Lumeri.Kit

// A square translucent icon button of the mobile look; icons without their own colour are drawn
// in primary. Disabled when pressable is off.
MobileGlassCard {
    id: root

    property string iconName
    property real iconSize: 24
    property string toolTip
    property real size: 46
    property bool pressable: true

    signal clicked()

    radius: 15
    padding: 0
    implicitWidth: size
    implicitHeight: size
    KitStyle.iconColor: Theme.primary

    IconButton {
        width: root.size
        height: root.size
        iconName: root.iconName
        iconSize: root.iconSize
        toolTip: root.toolTip
        enabled: root.pressable
        onClicked: root.clicked()
    }
}
