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
            objectName: chip.status === 1 ? "coreConnected"
                      : chip.status === 0 ? "coreConnecting" : "coreDisconnected"
            readonly property bool round: chip.status === 1
            readonly property color foreground: chip.status === 2 ? Theme.onError : Theme.onPrimary
            implicitWidth: round ? 36 : row.implicitWidth + 24
            implicitHeight: 36
            radius: height / 2
            color: chip.status === 1 ? Theme.blendDarken("#2E9D4C", 0.1)
                 : chip.status === 2 ? Theme.error : Theme.primary
            Row {
                id: row
                anchors.centerIn: parent
                spacing: 6
                Item {
                    width: pillBody.round ? 20 : Theme.measure.bodyMediumHeight
                    height: width
                    anchors.verticalCenter: parent.verticalCenter
                    Icon {
                        visible: chip.status !== 0
                        anchors.centerIn: parent
                        name: chip.status === 1 ? "check" : "restart_alt"
                        size: parent.width
                        color: pillBody.foreground
                    }
                    CommonCircleLoading {
                        visible: chip.status === 0
                        anchors.fill: parent
                    }
                }
                Text {
                    textFormat: Text.PlainText
                    visible: chip.status !== 1
                    anchors.verticalCenter: parent.verticalCenter
                    text: chip.status === 0 ? L10n.connecting : L10n.disconnected
                    font: Theme.labelLarge
                    color: pillBody.foreground
                }
            }
            Accessible.role: Accessible.Button
            // What a press does; the state is what the pill shows.
            Accessible.name: L10n.restart
            Accessible.description: chip.status === 0 ? L10n.connecting
                                  : chip.status === 2 ? L10n.disconnected : L10n.connected
            Accessible.onPressAction: if (chip.status !== 0) chip.restartRequested()
            MouseArea {
                anchors.fill: parent
                enabled: chip.status !== 0
                cursorShape: enabled ? Qt.PointingHandCursor : Qt.ArrowCursor
                onClicked: chip.restartRequested()
            }
        }
    }
}
