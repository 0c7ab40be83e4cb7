import QtQml
import Lumeri.Kit

// Edits one text in an InputDialog; `changed` gets the submitted text, the reset value, or
// undefined when the dialog was dismissed or cancelled.
Delegate {
    property string title
    property string value
    property string suffixText
    property var validator: null
    property int maxLength: -1
    property bool digitsOnly: false
    property int inputMethodHints: Qt.ImhUrlCharactersOnly
    property var resetValue
    signal changed(var value)
    kind: "input"
}
