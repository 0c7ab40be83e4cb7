import QtQuick
import Lumeri.Kit
import Lumeri.Settings

// A list (or, keyed, a map as [key, value] pairs) setting, edited on the list editor pushed as a
// page on every width: the page binds `value` to the setting's typed property (SettingValues)
// and stores what `edited` brings, the list the editor closes with.
ListItem {
    id: row
    property var value
    signal edited(var value)
    property bool keyed: false
    property int maxLength: -1

    Component {
        id: editor
        ListInputPage {}
    }
    Component {
        id: mapEditor
        MapInputPage {}
    }
    delegate: OpenDelegate {
        page: row.keyed ? mapEditor : editor
        forcePage: true
        pageProperties: row.keyed
                        ? {title: row.title, items: row.value}
                        : {title: row.title, items: row.value, maxLength: row.maxLength}
        onChanged: result => {
            if (result !== undefined && result !== null)
                row.edited(result)
        }
    }
}
