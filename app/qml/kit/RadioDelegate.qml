import QtQml
import Lumeri.Kit

// One choice of a radio group: the row stands for `value`; the group's choice is `groupValue`.
// A tap on the row is `tap`; the mark is toggleable, so a tap on the chosen mark reports
// markToggled(false) (no value).
Delegate {
    property var value
    property var groupValue
    readonly property bool checked: value === groupValue
    signal tap()
    signal markToggled(bool selected)
    kind: "radio"
}
