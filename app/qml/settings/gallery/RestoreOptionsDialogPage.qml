import QtQuick
import Lumeri.Settings

SettingsScene { page: Component { BackupAndRestore {} } dialog: Component { RestoreOptionsDialog {} } }
