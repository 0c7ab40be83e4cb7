pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Controls
import QtQuick.Controls.Material
import Lumeri.Kit
import Lumeri.Account

// The floating support launcher laid over the content: a round button in the bottom-right
// corner that unfolds the chat panel above itself; when the chat cannot be shown in the client it
// offers the default browser. The kept session survives closing the panel.
Item {
    id: root
    objectName: "crispFloatingSupport"

    default property alias content: holder.data

    CrispLauncherState { id: launcher }
    readonly property alias view: launcher
    readonly property size panelSize: SupportChat.panelSize(width, height)

    Item {
        id: holder
        anchors.fill: parent
    }

    MouseArea {
        objectName: "crispSupportOutsideBarrier"
        anchors.fill: parent
        visible: launcher.open
        onClicked: launcher.close()
        Accessible.role: Accessible.Button
        Accessible.name: L10n.dismiss
        Accessible.onPressAction: launcher.close()
    }

    Rectangle {
        objectName: "crispSupportPanel"
        visible: launcher.open && launcher.hasSession
        anchors.right: parent.right
        anchors.bottom: parent.bottom
        anchors.rightMargin: 20
        anchors.bottomMargin: 88
        width: root.panelSize.width
        height: root.panelSize.height
        radius: 22
        color: Theme.surface
        clip: true
        border.width: 1
        border.color: Theme.alpha("black", 0.12)

        // The panel takes its own taps; the barrier behind it closes.
        MouseArea { anchors.fill: parent }

        Rectangle {
            id: header
            width: parent.width
            height: 54
            color: Theme.primary
            // Square lower corners under the rounded card.
            Rectangle {
                anchors.bottom: parent.bottom
                width: parent.width
                height: 22
                color: Theme.primary
            }
            Row {
                anchors.verticalCenter: parent.verticalCenter
                x: 16
                width: parent.width - 16 - 7
                spacing: 10
                Icon {
                    anchors.verticalCenter: parent.verticalCenter
                    name: "support_agent"
                    size: 24
                    color: Theme.onPrimary
                }
                Column {
                    anchors.verticalCenter: parent.verticalCenter
                    width: parent.width - 24 - 10 - 40 - 10
                    Text {
                        width: parent.width
                        elide: Text.ElideRight
                        text: L10n.hostedCustomerService
                        font.pixelSize: Theme.titleSmall.pixelSize
                        font.weight: Font.ExtraBold
                        color: Theme.onPrimary
                    }
                    Text {
                        text: L10n.hostedOnlineService
                        font: Theme.labelSmall
                        color: Theme.alpha(Theme.onPrimary, 0.8)
                    }
                }
                IconButton {
                    objectName: "crispSupportClose"
                    anchors.verticalCenter: parent.verticalCenter
                    iconName: "close"
                    iconColor: Theme.onPrimary
                    toolTip: L10n.hostedClose
                    onClicked: launcher.close()
                }
            }
        }

        // Built and dropped by a one-row Repeater, not a Loader: the chat reads this file's ids
        // (the component is bound to the file), and Qt 6.4's Loader refuses bound components.
        // Kept while a session is: reopening shows the chat as it was.
        Repeater {
            model: launcher.hasSession ? 1 : 0
            CrispSupportView {
                anchors.top: header.bottom
                anchors.bottom: parent ? parent.bottom : undefined
                width: parent ? parent.width : 0
                embedded: true
                initialUri: launcher.uri
            }
        }
    }

    Rectangle {
        id: button
        objectName: "crispSupportLauncher"
        anchors.right: parent.right
        anchors.bottom: parent.bottom
        anchors.rightMargin: 20
        anchors.bottomMargin: 18
        width: 60
        height: 60
        radius: 30
        color: Theme.surface
        border.width: 1
        border.color: Theme.alpha("black", 0.08)
        Accessible.role: Accessible.Button
        Accessible.name: L10n.hostedCustomerService

        Rectangle {
            anchors.centerIn: parent
            width: 50
            height: 50
            radius: 25
            color: Theme.primary
            Icon {
                anchors.centerIn: parent
                name: launcher.open ? "close" : "support_agent"
                size: 27
                color: Theme.onPrimary
            }
            BusyIndicator {
                anchors.centerIn: parent
                width: 50
                height: 50
                running: launcher.preparing
                visible: running
                Material.accent: Theme.onPrimary
            }
        }
        Rectangle {
            objectName: "crispSupportOnline"
            visible: !launcher.open && !launcher.preparing
            anchors.right: parent.right
            anchors.bottom: parent.bottom
            anchors.rightMargin: 5
            anchors.bottomMargin: 6
            width: 13
            height: 13
            radius: 6.5
            color: Qt.rgba(76 / 255, 217 / 255, 100 / 255, 1)
            border.width: 2
            border.color: Theme.surface
        }
        MouseArea {
            anchors.fill: parent
            cursorShape: Qt.PointingHandCursor
            onClicked: launcher.toggle()
        }
    }
}
