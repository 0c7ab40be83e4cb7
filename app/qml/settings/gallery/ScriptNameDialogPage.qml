import QtQuick
import Lumeri.Settings

SettingsScene { page: Component { ScriptsView {} } dialog: Component { ScriptNameDialog {} } }
