import QtQuick
import Lumeri.Kit
import Lumeri.Settings

// Records one action's combination from the keys pressed while it is open. It keeps the keyboard
// to itself, Escape included (recorded like any key), so no shortcut of the window reacts.
// Confirm closes it with the text that refuses the combination, or none once it is stored;
// Remove stores the action without a combination.
CommonDialog {
    id: dialog
    objectName: "hotKeyRecorder"
    property alias action: recorder.action
    readonly property alias recorder: recorder
    title: L10n.localeName, L10n.byName("action_" + action)
    focus: true

    HotKeyRecorder { id: recorder }

    Component.onCompleted: forceActiveFocus()
    Keys.onShortcutOverride: event => event.accepted = true
    Keys.onPressed: event => {
        recorder.keyDown(event.key, event.nativeScanCode, event.modifiers)
        event.accepted = true
    }
    Keys.onReleased: event => {
        recorder.keyUp(event.key, event.nativeScanCode)
        event.accepted = true
    }

    Item {
        width: parent.width
        height: 56
        Text {
            objectName: "pressKeyboard"
            visible: !recorder.hasKey
            anchors.centerIn: parent
            text: L10n.pressKeyboard
            font: Theme.bodyLarge
            color: Theme.onSurfaceVariant
        }
        Row {
            objectName: "recordedKeys"
            visible: recorder.hasKey
            anchors.centerIn: parent
            spacing: 8
            Repeater {
                model: recorder.modifierLabels
                KeyboardKeyBox {
                    required property string modelData
                    label: modelData
                }
            }
            Text {
                visible: recorder.modifierLabels.length > 0
                anchors.verticalCenter: parent.verticalCenter
                text: "+"
                font: Theme.titleMedium
                color: Theme.onSurface
            }
            KeyboardKeyBox {
                objectName: "recordedKey"
                label: recorder.keyLabel
            }
        }
    }

    actions: [
        TextButton {
            objectName: "hotKeyRemove"
            focusPolicy: Qt.NoFocus
            text: L10n.remove
            onClicked: {
                recorder.remove()
                dialog.close(undefined)
            }
        },
        TextButton {
            objectName: "hotKeyConfirm"
            focusPolicy: Qt.NoFocus
            text: L10n.confirm
            onClicked: dialog.close(recorder.confirm())
        }
    ]
}
