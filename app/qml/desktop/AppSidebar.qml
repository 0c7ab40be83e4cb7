import QtQuick
import Lumeri.Desktop
import QtQuick.Controls
import QtQuick.Controls.Material
import QtQuick.Layouts

// The home page's sidebar on wide windows: the logo, the page destinations and the button that
// shows or hides their labels. In the mobile view mode the page area is shown alone.
Item {
    id: root

    default property alias content: pageArea.data
    readonly property var sidebarState: Desktop.sidebar

    RowLayout {
        anchors.fill: parent
        spacing: 0

        ColumnLayout {
            id: side
            objectName: "sidebar"
            visible: root.sidebarState.shown
            Layout.fillHeight: true
            Layout.fillWidth: false
            Layout.preferredWidth: root.sidebarState.showLabels ? 96 : 72
            spacing: 8

            AppIcon {
                Layout.alignment: Qt.AlignHCenter
                Layout.topMargin: 12
            }
            ListView {
                id: rail
                objectName: "navigationRail"
                Layout.fillWidth: true
                Layout.fillHeight: true
                clip: true
                spacing: 4
                boundsBehavior: Flickable.StopAtBounds
                ScrollBar.vertical: null
                model: root.sidebarState.items
                delegate: ItemDelegate {
                    id: destination
                    required property var modelData
                    required property int index
                    readonly property bool selected: index === root.sidebarState.currentIndex

                    objectName: "destination_" + modelData.page
                    width: rail.width
                    height: root.sidebarState.showLabels ? 64 : 48
                    padding: 0
                    background: null
                    onClicked: root.sidebarState.toPage(index)

                    contentItem: Column {
                        spacing: 4
                        topPadding: 4
                        Rectangle {
                            anchors.horizontalCenter: parent.horizontalCenter
                            width: 56
                            height: 32
                            radius: 16
                            color: destination.selected ? Qt.rgba(Material.accent.r, Material.accent.g, Material.accent.b, 0.25)
                                                        : "transparent"
                            DesktopIcon {
                                anchors.centerIn: parent
                                name: destination.modelData.icon
                                size: 24
                                color: destination.selected ? Material.accent : Material.foreground
                            }
                        }
                        Label {
                            visible: root.sidebarState.showLabels
                            width: destination.width
                            horizontalAlignment: Text.AlignHCenter
                            text: destination.modelData.label
                            font.pixelSize: 12
                            font.weight: destination.selected ? Font.DemiBold : Font.Normal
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
            onWidthChanged: Qt.callLater(() => root.sidebarState.reportPageAreaWidth(pageArea.width))
        }
    }
}
