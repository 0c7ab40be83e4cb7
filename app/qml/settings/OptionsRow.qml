import QtQuick
import Lumeri.Kit
import Lumeri.Settings
import Lumeri.State

// One of a few choices over one settings field, picked in the options dialog titled with the
// row's title; a dismissed dialog writes nothing.
ListItem {
    id: row
    property alias key: field.key
    readonly property alias field: field
    property var options: []
    property var textBuilder: option => String(option)

    subtitle: field.value === undefined ? "" : textBuilder(field.value)
    SettingField { id: field }
    delegate: OptionsDelegate {
        title: row.title
        options: row.options
        value: field.value
        textBuilder: row.textBuilder
        onChanged: value => {
            if (value !== undefined)
                field.write(value)
        }
    }
}
