import QtQuick
import Lumeri.Kit
import Lumeri.Settings

// A text or number setting, edited in the input dialog: the page binds `value` to the setting's
// typed property (SettingValues) and stores what `edited` brings. The dialog's title is the
// row's; the submitted (or reset) text is brought as typed, a number field's parsed, and a
// number field's text that is no whole number brings nothing.
ListItem {
    id: row
    property var value
    signal edited(var value)
    property int maxLength: -1
    property var validator: null
    property var resetValue
    property string suffixText
    property bool numeric: false
    property bool digitsOnly: false
    readonly property string current: value === undefined || value === null ? "" : String(value)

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
            if (!row.numeric) {
                row.edited(value)
                return
            }
            const number = Number(String(value).trim())
            if (Number.isSafeInteger(number))
                row.edited(number)
        }
    }
}
