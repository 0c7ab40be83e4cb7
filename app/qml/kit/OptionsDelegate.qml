import QtQml
import Lumeri.Kit

// Picks one of `options` in an OptionsDialog titled `title`; `changed` gets the option, or
// undefined when the dialog was dismissed.
Delegate {
    property var options: []
    property string title
    property var value
    property var textBuilder: option => String(option)
    signal changed(var value)
    kind: "options"
}
