import QtQuick
import Lumeri.Kit
import Lumeri.Settings

// A switch over one setting (a boolean, or an enumeration shown as a switch): the page binds
// `value` to the setting's typed property (SettingValues) and stores what `edited` brings; the
// switch or a tap on the row brings the other value.
ListItem {
    id: row
    property bool value
    signal edited(bool value)

    delegate: SwitchDelegate {
        value: row.value
        onChanged: value => row.edited(value)
    }
}
