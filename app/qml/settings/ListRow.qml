import QtQuick
import Lumeri.Kit
import Lumeri.Settings
import Lumeri.State

// A list (or, keyed, a map) over one settings field, edited on the list editor pushed as a page
// on every width; what the editor closes with is written, an unchanged list changing nothing.
ListItem {
    id: row
    property alias key: field.key
    readonly property alias field: field
    property bool keyed: false
    property int maxLength: -1

    SettingField { id: field }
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
                        ? {title: row.title, items: field.value}
                        : {title: row.title, items: field.value, maxLength: row.maxLength}
        onChanged: result => {
            if (result !== undefined && result !== null)
                field.write(result)
        }
    }
}
