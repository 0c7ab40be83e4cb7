import QtQuick
import Lumeri.Kit
import Lumeri.Proxies

// The dashboard's start button: play while stopped; pause and the run time (or "Suspended...")
// sliding open once the runtime runs and the connection is verified. A tap starts and verifies,
// or stops; the button takes no tap until that has ended. Absent without profiles.
Item {
    id: button

    property StartButtonState state: StartButtonState {}
    // 0 stopped look, 1 started look.
    property real value: state.started ? 1 : 0
    Behavior on value {
        NumberAnimation { duration: 200; easing.type: Easing.OutBack }
    }
    // The label's room keeps one width while the digits change.
    readonly property real labelRoom: state.suspended
        ? Theme.measure.computeTextSize(L10n.suspended, Theme.titleMedium).width + 24
        : Theme.measure.computeTextSize("00:00:00",
                                         Theme.withWeight(Theme.titleMedium, Font.Medium)).width + 16

    visible: state.shown
    Accessible.role: Accessible.Button
    Accessible.name: state.started ? L10n.stop : L10n.start
    Accessible.description: state.suspended ? L10n.suspended : state.started ? state.timeText : ""
    Accessible.onPressAction: if (!state.busy) state.toggle()
    // 16 before the icon, the icon, 16 shrinking to 8 after it, then (W + E)·v of label.
    implicitWidth: Math.min(200, Math.max(56, 16 + 24 + (16 - 8 * value) + labelRoom * value))
    implicitHeight: 56

    Rectangle {
        objectName: "startButton"
        anchors.fill: parent
        radius: 16
        color: Theme.primaryContainer
        layer.enabled: true
        clip: true

        Row {
            height: parent.height
            Item {
                width: 16 + 24 + (16 - 8 * button.value)
                height: 56
                Icon {
                    x: 16
                    anchors.verticalCenter: parent.verticalCenter
                    name: button.value > 0.5 ? "pause" : "play_arrow"
                    color: Theme.onPrimaryContainer
                    rotation: (1 - Math.abs(button.value * 2 - 1)) * 90
                }
            }
            Text {
                textFormat: Text.PlainText
                anchors.verticalCenter: parent.verticalCenter
                width: Math.max(0, button.labelRoom * button.value)
                text: button.state.suspended ? L10n.suspended : button.state.timeText
                font: button.state.suspended ? Theme.titleMedium
                                             : Theme.withWeight(Theme.titleMedium, Font.Medium)
                color: Theme.onPrimaryContainer
                clip: true
            }
        }
        Rectangle {
            anchors.fill: parent
            radius: parent.radius
            color: Theme.onPrimaryContainer
            opacity: tap.pressed ? 0.1 : hover.hovered ? 0.08 : 0
        }
        HoverHandler { id: hover }
        TapHandler {
            id: tap
            enabled: !button.state.busy
            onTapped: button.state.toggle()
        }
    }
}
