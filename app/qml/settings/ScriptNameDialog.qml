import QtQuick
import Lumeri.Kit
import Lumeri.Settings

// The name of a script saved without one: checked while typed (not empty, not another
// script's name); closes with the name, or none on Cancel.
InputDialog {
    property ScriptsState scripts: null
    title: L10n.save
    value: ""
    hintText: L10n.pleaseEnterScriptName
    maxLength: 64
    inputMethodHints: Qt.ImhNone
    validator: text => scripts ? scripts.nameError(text) : ""
}
