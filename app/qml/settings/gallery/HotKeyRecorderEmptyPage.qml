import QtQuick
import Lumeri.Settings

// The recorder for an action without a combination, before a key is pressed.
HotKeysScene { dialog: Component { HotKeyRecorderDialog { action: "mode" } } }
