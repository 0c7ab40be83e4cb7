import QtQuick
import Lumeri.Settings

SettingsScene {
    page: Component { ConfigView {} }
    dialog: Component { PortsDialog { expanded: true } }
}
