import QtQuick
import QtQuick.Controls.Material
import Lumeri.Kit

// The desktop dashboard's power button: a 76 round button in a 136 circle that glows while the
// proxy runs, a progress ring while connecting, dimmed and deaf while it cannot toggle.
Item {
    id: button
    objectName: "desktopConnectionButton"

    property bool started: false
    property bool connecting: false
    signal tapped()

    width: 136
    height: 136
    Accessible.role: Accessible.Button
    Accessible.name: started ? L10n.stop : L10n.start
    Accessible.onPressAction: if (enabled) tapped()

    Rectangle {
        anchors.fill: parent
        radius: width / 2
        color: button.started ? Theme.alpha(Theme.primaryContainer, 0.48) : Theme.surfaceContainerLow
        Behavior on color { ColorAnimation { duration: 260 } }
    }
    Rectangle {
        anchors.centerIn: parent
        width: 76
        height: 76
        radius: 38
        color: button.started ? Theme.primary : Theme.surface
        border.width: button.started ? 0 : 1
        border.color: Theme.alpha(Theme.outlineVariant, 0.8)
        Behavior on color { ColorAnimation { duration: 260 } }
        // Made only while connecting: the ring is costly to build and idle most of the time.
        Loader {
            anchors.centerIn: parent
            active: button.connecting
            sourceComponent: BusyIndicator {
                objectName: "desktopConnectionRing"
                width: 28
                height: 28
                padding: 0
                running: true
            }
        }
        Icon {
            anchors.centerIn: parent
            visible: !button.connecting
            size: 34
            name: "power_settings_new"
            color: !button.enabled ? Theme.alpha(Theme.onSurface, 0.3)
                                   : button.started ? Theme.onPrimary : Theme.onSurface
        }
    }
    MouseArea {
        anchors.centerIn: parent
        width: 76
        height: 76
        enabled: button.enabled
        cursorShape: enabled ? Qt.PointingHandCursor : Qt.ArrowCursor
        onClicked: button.tapped()
    }
}
