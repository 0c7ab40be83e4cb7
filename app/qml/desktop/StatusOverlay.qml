import QtQuick
import Lumeri.Desktop
import QtQuick.Controls
import QtQuick.Controls.Material

// The status message on screen, a card at the top right over everything below: three lines at
// most, an optional button, swiped away sideways.
Item {
    id: overlay

    readonly property var status: Desktop.status
    property real topOffset: 40

    Pane {
        id: card
        objectName: "statusCard"

        property string messageId: overlay.status.currentId

        visible: messageId.length > 0 || fade.running
        width: Math.min(overlay.width - 32, 500)
        x: overlay.width - width - 16
        y: overlay.topOffset + 12
        padding: 16
        background: Rectangle {
            radius: 12
            color: overlay.Material.theme === Material.Dark ? "#3a3a3f" : "#f3f0f5"
            border.width: 1
            border.color: overlay.Material.theme === Material.Dark ? "#55555c" : "#dcd8e0"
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
            Label {
                objectName: "statusText"
                width: card.availableWidth - (action.visible ? action.width + 12 : 0)
                anchors.verticalCenter: parent.verticalCenter
                text: overlay.status.currentText
                wrapMode: Text.Wrap
                maximumLineCount: 3
                elide: Text.ElideRight
            }
            Button {
                id: action
                objectName: "statusAction"
                flat: true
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
