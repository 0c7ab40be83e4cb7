import QtQuick
import Lumeri.Settings

SettingsScene {
    page: Component { ConfigView {} }
    dialog: Component { UserAgentDialog { storedCustom: "my-agent/1.0" } }
}
