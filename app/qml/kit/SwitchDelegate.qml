import QtQml
import Lumeri.Kit

// An on/off setting: the switch and a tap anywhere on the row ask for `!value`.
Delegate {
    property bool value
    signal changed(bool value)
    kind: "switch"
}
