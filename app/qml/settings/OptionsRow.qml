import QtQuick
import Lumeri.Kit
import Lumeri.Settings

// One of a few choices of a setting, picked in the options dialog titled with the row's title:
// the page binds `value` to the setting's typed property (SettingValues) and stores what
// `edited` brings; a dismissed dialog brings nothing.
ListItem {
    id: row
    property var value
    signal edited(var value)
    property var options: []
    property var textBuilder: option => String(option)

    subtitle: value === undefined ? "" : textBuilder(value)
    delegate: OptionsDelegate {
        title: row.title
        options: row.options
        value: row.value
        textBuilder: row.textBuilder
        onChanged: value => {
            if (value !== undefined)
                row.edited(value)
        }
    }
}
