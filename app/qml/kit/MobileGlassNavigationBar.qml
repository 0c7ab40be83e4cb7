pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Controls.Material
import QtQuick.Controls.Material.impl
import Lumeri.Kit

// The floating bottom navigation bar of the mobile look. destinations: a list of
// {icon, label}; a tap calls destinationSelected(index), also for the selected one. Place it at
// the bottom of the window: it keeps 32 from the sides and 38 from the bottom itself.
Item {
    id: bar

    property var destinations: []
    property int selectedIndex: 0

    signal destinationSelected(int index)

    implicitHeight: card.implicitHeight + 38
    implicitWidth: 400

    MobileGlassCard {
        id: card
        x: 32
        width: bar.width - 64
        radius: 36
        leftPadding: 8
        rightPadding: 8
        topPadding: 6
        bottomPadding: 6
        Row {
            width: card.availableWidth
            height: 66
            // The client's navigation: its entries are tabs, the current one checked. The row
            // holds the role, since the glass card keeps a role of its own.
            Accessible.role: Accessible.PageTabList
            Accessible.name: L10n.navigation
            Repeater {
                model: bar.destinations
                delegate: Item {
                    id: destination
                    required property var modelData
                    required property int index
                    readonly property bool selected: index === bar.selectedIndex

                    objectName: "destination" + index
                    width: bar.destinations.length > 0 ? parent.width / bar.destinations.length : 0
                    height: 66
                    Accessible.role: Accessible.PageTab
                    Accessible.name: modelData.label
                    Accessible.checkable: true
                    Accessible.checked: selected
                    Accessible.onPressAction: bar.destinationSelected(index)

                    Column {
                        anchors.centerIn: parent
                        spacing: 2
                        Rectangle {
                            anchors.horizontalCenter: parent.horizontalCenter
                            width: destination.selected ? 42 : 34
                            height: width
                            radius: width / 2
                            color: destination.selected ? Theme.primary : Theme.alpha(Theme.primary, 0)
                            Behavior on width {
                                NumberAnimation {
                                    duration: 220
                                    easing.type: Easing.Bezier
                                    easing.bezierCurve: Curves.easeOutCubic
                                }
                            }
                            Behavior on color {
                                ColorAnimation {
                                    duration: 220
                                    easing.type: Easing.Bezier
                                    easing.bezierCurve: Curves.easeOutCubic
                                }
                            }
                            Icon {
                                anchors.centerIn: parent
                                name: destination.modelData.icon
                                size: destination.selected ? 24 : 23
                                color: destination.selected ? Theme.onPrimary : Theme.onSurfaceVariant
                            }
                        }
                        Text {
                            textFormat: Text.PlainText
                            anchors.horizontalCenter: parent.horizontalCenter
                            width: Math.min(implicitWidth, destination.width - 4)
                            text: destination.modelData.label
                            font: Theme.withWeight(Theme.labelMedium, destination.selected ? 700 : 500)
                            color: destination.selected ? Theme.primary : Theme.onSurfaceVariant
                            elide: Text.ElideRight
                            maximumLineCount: 1
                            horizontalAlignment: Text.AlignHCenter
                        }
                    }
                    Ripple {
                        anchors.centerIn: parent
                        width: 72
                        height: 72
                        clipRadius: 36
                        pressed: tap.pressed
                        anchor: destination
                        active: tap.pressed
                        color: Theme.alpha(Theme.primary, 0.12)
                    }
                    TapHandler {
                        id: tap
                        onTapped: bar.destinationSelected(destination.index)
                    }
                }
            }
        }
    }
}
