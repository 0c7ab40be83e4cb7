import QtQuick
import QtQuick.Controls
import QtQuick.Controls.Material
import Lumeri.Desktop
import Lumeri.Kit

// The status message on screen, a card at the top right over everything below: three lines at
// most, an optional button, swiped away sideways.
Item {
    id: overlay

    // The message queue: currentId, currentText, currentActionLabel and its two commands.
    property var status: Desktop.status
    property real topOffset: 40

    // A dialog or menu opened after the message takes the user's attention: the message goes
    // rather than stand over it.
    Connections {
        target: Navigator.rootStack
        function onCurrentRouteChanged() {
            const stack = Navigator.rootStack as PageStack
            const route = stack ? stack.currentRoute as StackRoute : null
            if (route && route.kind === "layer" && card.messageId.length > 0)
                overlay.status.cancelMessage(card.messageId)
        }
    }

    Pane {
        id: card
        objectName: "statusCard"

        property string messageId: overlay.status.currentId

        visible: messageId.length > 0 || fade.running
        width: Math.min(overlay.width - 32, 500)
        x: overlay.width - width - 16
        y: overlay.topOffset + 12
        padding: 16
        rightPadding: action.visible ? 8 : 16
        topPadding: action.visible ? 8 : 14
        bottomPadding: action.visible ? 8 : 14
        background: Rectangle {
            radius: 12
            color: Theme.inverseSurface
            // A faint shadow keeps the card off pages of the same tone.
            Rectangle {
                z: -1
                anchors.fill: parent
                anchors.topMargin: 2
                anchors.bottomMargin: -2
                radius: parent.radius
                color: Theme.alpha(Theme.shadow, 0.18)
            }
        }

        onMessageIdChanged: {
            card.x = Qt.binding(() => overlay.width - card.width - 16)
            if (messageId.length > 0)
                fade.restart()
        }

        NumberAnimation {
            id: fade
            target: card
            property: "opacity"
            from: 0
            to: 1
            duration: 210
            easing.type: Easing.OutCubic
        }

        contentItem: Row {
            spacing: 12
            Text {
                objectName: "statusText"
                width: card.availableWidth - (action.visible ? action.width + 12 : 0)
                anchors.verticalCenter: parent.verticalCenter
                text: overlay.status.currentText
                textFormat: Text.PlainText
                font: Theme.bodyMedium
                color: Theme.onInverseSurface
                wrapMode: Text.Wrap
                maximumLineCount: 3
                elide: Text.ElideRight
            }
            // On the inverse surface the button takes the inverse primary colour. The kit's
            // button draws its label as plain text (a message's action names what its sender
            // chose) and takes a screen reader's press as a click.
            TextButton {
                id: action
                objectName: "statusAction"
                implicitHeight: 36
                accent: Theme.inversePrimary
                visible: overlay.status.currentActionLabel.length > 0
                text: overlay.status.currentActionLabel
                anchors.verticalCenter: parent.verticalCenter
                onClicked: overlay.status.triggerAction(card.messageId)
            }
        }

        DragHandler {
            id: swipe
            yAxis.enabled: false
            onActiveChanged: {
                if (active)
                    return
                if (Math.abs(card.x - (overlay.width - card.width - 16)) > card.width / 3)
                    overlay.status.cancelMessage(card.messageId)
                else
                    card.x = Qt.binding(() => overlay.width - card.width - 16)
            }
        }
    }
}
