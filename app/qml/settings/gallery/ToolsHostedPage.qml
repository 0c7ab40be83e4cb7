import QtQuick
import Lumeri.Settings

SettingsScene { hosted: true; page: Component { ToolsView {} } }
