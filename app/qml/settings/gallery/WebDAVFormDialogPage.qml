import QtQuick
import Lumeri.Settings

SettingsScene {
    BackupState { id: galleryBackup }
    page: Component { BackupAndRestore {} }
    dialog: Component { WebDAVFormDialog {} }
    dialogProperties: ({backupState: galleryBackup})
}
