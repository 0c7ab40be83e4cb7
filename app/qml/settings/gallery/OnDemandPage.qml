import QtQuick
import Lumeri.State
import Lumeri.Settings

SettingsScene {
    SettingField { id: names; key: SettingKey.excludeSSIDs }
    Component.onCompleted: names.write(["Home Wi-Fi", "Office 5G", "Cafe guest network with a long name"])
    page: Component { OnDemandView {} }
}
