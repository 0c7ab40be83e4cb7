import QtQuick
import Lumeri.State
import Lumeri.Settings

SettingsScene {
    Component.onCompleted: SettingValues.excludeSSIDs = []
    page: Component { OnDemandView {} }
}
