import QtQuick
import Lumeri.Kit
import Lumeri.Settings
import Lumeri.State

// A text or number over one settings field, edited in the input dialog: the dialog's title is
// the row's, the submitted (or reset) text is written as typed, a number field parses it.
ListItem {
    id: row
    property alias key: field.key
    readonly property alias field: field
    property int maxLength: -1
    property var validator: null
    property var resetValue
    property string suffixText
    property bool numeric: false
    property bool digitsOnly: false
    readonly property string current: field.value === undefined || field.value === null
                                   ? "" : String(field.value)

    SettingField { id: field }
    delegate: InputDelegate {
        title: row.title
        value: row.current
        maxLength: row.maxLength
        validator: row.validator
        resetValue: row.resetValue
        suffixText: row.suffixText
        digitsOnly: row.digitsOnly
        onChanged: value => {
            if (value === undefined || value === null)
                return
            field.write(row.numeric ? Number(String(value).trim()) : value)
        }
    }
}
