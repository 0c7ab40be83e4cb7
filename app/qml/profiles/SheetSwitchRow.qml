import QtQuick
import QtQuick.Controls.Material
import Lumeri.Kit

// A form row with a switch; a tap on the row toggles it too.
DecorationListItem {
    id: row

    property bool on: false
    signal switched()

    pressable: true
    onActivated: row.switched()
    trailing: Switch {
        objectName: row.objectName + "Switch"
        checked: row.on
        onToggled: {
            row.switched()
            checked = Qt.binding(() => row.on)
        }
    }
}
