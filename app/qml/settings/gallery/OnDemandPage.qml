import QtQuick
import Lumeri.State
import Lumeri.Settings

SettingsScene {
    Component.onCompleted: SettingValues.excludeSSIDs = ["Home Wi-Fi", "Office 5G",
                                                         "Cafe guest network with a long name"]
    page: Component { OnDemandView {} }
}
