import QtQuick
import QtQuick.Controls.Material
import Lumeri.Kit

// A form row with a switch; a tap on the row toggles it too.
DecorationListItem {
    id: row

    property bool checked: false
    signal toggled()

    pressable: true
    onActivated: row.toggled()
    trailing: Switch {
        objectName: row.objectName + "Switch"
        checked: row.checked
        onToggled: {
            row.toggled()
            checked = Qt.binding(() => row.checked)
        }
    }
}
