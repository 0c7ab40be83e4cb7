pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Lumeri.Desktop
import Lumeri.Kit

// The home page's sidebar on wide windows: the logo, the page destinations and the button that
// shows or hides their labels. In the mobile view mode, or without a sidebar state, the page
// area is shown alone.
Item {
    id: root

    default property alias content: pageArea.data
    // The destinations, the current one and the label switch.
    property var sidebarState: Desktop.sidebar
    property alias logo: icon.logo
    readonly property bool showLabels: !!sidebarState && sidebarState.showLabels

    RowLayout {
        anchors.fill: parent
        spacing: 0

        ColumnLayout {
            id: side
            objectName: "sidebar"
            visible: !!root.sidebarState && root.sidebarState.shown
            Layout.fillHeight: true
            Layout.fillWidth: false
            Layout.preferredWidth: root.showLabels ? 96 : 80
            spacing: 8

            AppIcon {
                id: icon
                Layout.alignment: Qt.AlignHCenter
                Layout.topMargin: 12
                Layout.bottomMargin: 8
            }
            ListView {
                id: rail
                objectName: "navigationRail"
                Layout.fillWidth: true
                Layout.fillHeight: true
                clip: true
                spacing: root.showLabels ? 4 : 12
                boundsBehavior: Flickable.StopAtBounds
                ScrollBar.vertical: null
                Accessible.role: Accessible.PageTabList
                Accessible.name: L10n.navigation
                model: root.sidebarState ? root.sidebarState.items : []
                // A plain item rather than a control: a control resets the accessible role it is
                // given to its own once accessibility is on.
                delegate: Item {
                    id: destination
                    required property var modelData
                    required property int index
                    readonly property bool selected: index === root.sidebarState.currentIndex
                    readonly property bool hovered: hover.hovered
                    // A click answers the tooltip's question: it stays away until the pointer
                    // leaves, rather than standing over the neighbouring icons.
                    property bool tipDismissed: false

                    objectName: "destination_" + modelData.page
                    width: rail.width
                    height: root.showLabels ? 60 : 32
                    PlainToolTip {
                        objectName: "destinationTip"
                        visible: !root.showLabels && destination.hovered && !destination.tipDismissed
                        text: destination.modelData.label
                        delay: 500
                    }
                    // A page of the client: the navigation entries are tabs, the current one
                    // checked.
                    Accessible.role: Accessible.PageTab
                    Accessible.name: modelData.label
                    Accessible.checkable: true
                    Accessible.checked: selected
                    Accessible.onPressAction: root.sidebarState.toPage(index)

                    HoverHandler {
                        id: hover
                        cursorShape: Qt.PointingHandCursor
                        onHoveredChanged: if (!hovered) destination.tipDismissed = false
                    }
                    TapHandler {
                        onTapped: {
                            destination.tipDismissed = true
                            root.sidebarState.toPage(destination.index)
                        }
                    }

                    Column {
                        anchors.fill: parent
                        spacing: 4
                        Rectangle {
                            anchors.horizontalCenter: parent.horizontalCenter
                            width: 56
                            height: 32
                            radius: 16
                            color: destination.selected ? Theme.secondaryContainer
                                 : destination.hovered ? Theme.alpha(Theme.onSurface, 0.08)
                                 : "transparent"
                            Icon {
                                anchors.centerIn: parent
                                name: destination.modelData.icon
                                size: 24
                                color: destination.selected ? Theme.onSecondaryContainer
                                                            : Theme.onSurfaceVariant
                            }
                        }
                        Text {
                            objectName: "destinationLabel"
                            textFormat: Text.PlainText
                            visible: root.showLabels
                            width: destination.width
                            horizontalAlignment: Text.AlignHCenter
                            text: destination.modelData.label
                            font: destination.selected ? Theme.withWeight(Theme.labelMedium, Font.Bold)
                                                       : Theme.labelMedium
                            color: destination.selected ? Theme.onSurface : Theme.onSurfaceVariant
                            elide: Text.ElideRight
                        }
                    }
                }
            }
            HeaderButton {
                objectName: "labelToggle"
                Layout.alignment: Qt.AlignHCenter
                Layout.bottomMargin: 12
                iconName: "menu"
                iconSize: 24
                toolTip: root.showLabels ? L10n.hideLabels : L10n.showLabels
                onClicked: root.sidebarState.toggleLabels()
            }
        }

        Item {
            id: pageArea
            objectName: "pageArea"
            Layout.fillWidth: true
            Layout.fillHeight: true
            clip: true
            // The sidebar's width reaches the layout once this frame is laid out.
            // The sidebar may be gone by then.
            onWidthChanged: Qt.callLater(() => {
                if (root && root.sidebarState)
                    root.sidebarState.reportPageAreaWidth(pageArea.width)
            })
        }
    }
}
