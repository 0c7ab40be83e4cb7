import QtQuick
import QtQuick.Controls
import Lumeri.Kit

// The state of the channel to the core: a green check when connected, "Connecting..." with a
// spinner, or a red "Disconnected" with a restart icon. Connected and disconnected restart the
// core after the user confirms; connecting does nothing.
Item {
    id: chip

    // CoreStatus: 0 connecting, 1 connected, 2 disconnected.
    property int status: 2
    signal restartRequested()

    implicitWidth: box.currentItem ? box.currentItem.implicitWidth : 40
    implicitHeight: 40

    ToolTip.visible: hover.hovered
    ToolTip.text: L10n.coreStatus
    HoverHandler { id: hover }

    FadeScaleBox {
        id: box
        anchors.fill: parent
        alignment: Qt.AlignRight | Qt.AlignVCenter
        key: chip.status
        sourceComponent: pill
    }
    Component {
        id: pill
        Rectangle {
            id: pillBody
            // A loaded component cannot be bound to this file in Qt 6.4, so the linter cannot
            // follow the chip's id into it: the chip is read here once.
            readonly property int status: chip.status // qmllint disable unqualified
            function restart() { chip.restartRequested() } // qmllint disable unqualified
            objectName: pillBody.status === 1 ? "coreConnected"
                      : pillBody.status === 0 ? "coreConnecting" : "coreDisconnected"
            readonly property bool round: pillBody.status === 1
            readonly property color foreground: pillBody.status === 2 ? Theme.onError : Theme.onPrimary
            implicitWidth: round ? 36 : row.implicitWidth + 24
            implicitHeight: 36
            radius: height / 2
            color: pillBody.status === 1 ? Theme.blendDarken("#2E9D4C", 0.1)
                 : pillBody.status === 2 ? Theme.error : Theme.primary
            Row {
                id: row
                anchors.centerIn: parent
                spacing: 6
                Item {
                    width: pillBody.round ? 20 : Theme.measure.bodyMediumHeight
                    height: width
                    anchors.verticalCenter: parent.verticalCenter
                    Icon {
                        visible: pillBody.status !== 0
                        anchors.centerIn: parent
                        name: pillBody.status === 1 ? "check" : "restart_alt"
                        size: parent.width
                        color: pillBody.foreground
                    }
                    CommonCircleLoading {
                        visible: pillBody.status === 0
                        anchors.fill: parent
                    }
                }
                Text {
                    textFormat: Text.PlainText
                    visible: pillBody.status !== 1
                    anchors.verticalCenter: parent.verticalCenter
                    text: pillBody.status === 0 ? L10n.connecting : L10n.disconnected
                    font: Theme.labelLarge
                    color: pillBody.foreground
                }
            }
            Accessible.role: Accessible.Button
            // What a press does; the state is what the pill shows.
            Accessible.name: L10n.restart
            Accessible.description: pillBody.status === 0 ? L10n.connecting
                                  : pillBody.status === 2 ? L10n.disconnected : L10n.connected
            Accessible.onPressAction: if (pillBody.status !== 0) pillBody.restart()
            MouseArea {
                anchors.fill: parent
                enabled: pillBody.status !== 0
                cursorShape: enabled ? Qt.PointingHandCursor : Qt.ArrowCursor
                onClicked: pillBody.restart()
            }
        }
    }
}
