import QtQuick
import Lumeri.Settings

SettingsScene {
    BackupState { id: backupState }
    page: Component { BackupAndRestore {} }
    dialog: Component { WebDAVFormDialog { backupState: backupState } }
}
