import QtQuick
import Lumeri.Settings

// The hotkey page with Start/Stop on Ctrl+Shift+K and TUN on Alt+F5, recorded as a user would.
SettingsScene {
    id: scene
    property bool available: true
    page: Component { HotKeyView {} }

    function record(action, key, modifiers) {
        recorder.action = action
        recorder.keyDown(key, 0, modifiers)
        recorder.confirm()
    }

    HotKeyRecorder { id: recorder }
    Component.onCompleted: {
        SettingsEnvironment.hotKeysAvailable = available
        record("start", Qt.Key_K, Qt.ControlModifier | Qt.ShiftModifier)
        record("tun", Qt.Key_F5, Qt.AltModifier)
    }
}
