import QtQuick
import Lumeri.Settings

// A bound account on a local port that refuses connections: the marker turns unreachable.
SettingsScene {
    BackupState { id: binder }
    Component.onCompleted: binder.saveAccount("http://127.0.0.1:9/dav", "backup-user", "secret")
    page: Component { BackupAndRestore {} }
}
