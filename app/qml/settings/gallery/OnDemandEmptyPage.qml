import QtQuick
import Lumeri.State
import Lumeri.Settings

SettingsScene {
    SettingField { id: names; key: SettingKey.excludeSSIDs }
    Component.onCompleted: names.write([])
    page: Component { OnDemandView {} }
}
