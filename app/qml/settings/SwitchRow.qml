import QtQuick
import Lumeri.Kit
import Lumeri.Settings
import Lumeri.State

// A switch over one settings field (a boolean, or an enumeration switch of the field table):
// the switch or a tap on the row writes the other value of that field alone.
ListItem {
    id: row
    property alias key: field.key
    readonly property alias field: field

    SettingField { id: field }
    delegate: SwitchDelegate {
        value: field.value === true
        onChanged: value => field.write(value)
    }
}
