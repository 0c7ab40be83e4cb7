import QtQuick
import Lumeri.Settings

// The recorder after Ctrl+Shift+K.
HotKeysScene {
    dialog: Component {
        HotKeyRecorderDialog {
            action: "start"
            Component.onCompleted: recorder.keyDown(Qt.Key_K, 0, Qt.ControlModifier | Qt.ShiftModifier)
        }
    }
}
