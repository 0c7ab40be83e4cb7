import QtQuick
import Lumeri.Kit

// The error marker beside an entry the profile does not know: an info button in the error colour
// whose message explains why.
IconButton {
    id: button
    objectName: "infoMessageButton"

    property string message

    iconName: "info"
    toolTip: L10n.information
    iconSize: Theme.ap(20)
    iconColor: Theme.error
    implicitWidth: iconSize + 16
    implicitHeight: iconSize + 16
    onClicked: Navigator.showDialog(button, Navigator.kitComponent("ConfirmDialog"),
                                    {text: button.message})
}
