pragma ComponentBehavior: Bound

import QtQuick
import QtQuick.Controls.Material
import Lumeri.Kit

// The compact home's round connect control: three soft rings around a disc that fills with the
// primary colour while on, a progress ring while busy, taps only while enabled.
Item {
    id: control

    property bool on: false
    property bool busy: false
    signal toggled()

    width: 260
    height: 260
    Accessible.role: Accessible.Button
    Accessible.name: on ? L10n.stop : L10n.start
    Accessible.checkable: true
    Accessible.checked: on
    Accessible.onPressAction: if (enabled && !busy) toggled()

    readonly property color ringColor: Theme.alpha("white", Theme.dark ? 0.045 : 0.25)

    Repeater {
        model: [260, 170, 92]
        Rectangle {
            required property int modelData
            anchors.centerIn: parent
            width: modelData
            height: modelData
            radius: modelData / 2
            color: control.ringColor
        }
    }
    Rectangle {
        id: glow
        anchors.centerIn: parent
        width: 92 + (control.on ? 44 : 24)
        height: width
        radius: width / 2
        color: Theme.alpha(Theme.primary, control.on ? 0.18 : 0.06)
        Behavior on width { NumberAnimation { duration: 260 } }
        Behavior on color { ColorAnimation { duration: 260 } }
    }
    Rectangle {
        id: disc
        anchors.centerIn: parent
        width: 92
        height: 92
        radius: 46
        color: control.on ? Theme.primary : (Theme.dark ? "#172A40" : Theme.alpha("white", 0.86))
        Behavior on color { ColorAnimation { duration: 260 } }

        BusyIndicator {
            anchors.centerIn: parent
            width: 38
            height: 38
            padding: 0
            visible: control.busy
            running: visible
        }
        Icon {
            anchors.centerIn: parent
            visible: !control.busy
            size: 40
            name: "power_settings_new"
            color: control.on ? Theme.onPrimary : Theme.onSurface
            opacity: control.enabled ? 1 : 0.36
        }
        MouseArea {
            anchors.fill: parent
            enabled: control.enabled && !control.busy
            cursorShape: enabled ? Qt.PointingHandCursor : Qt.ArrowCursor
            onClicked: control.toggled()
        }
    }
}
