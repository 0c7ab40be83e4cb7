import QtQuick
import Lumeri.Kit
import Lumeri.Settings

// Picks a new seed colour: the palette, 300 wide, starting at the grey of tone 60. Confirm answers
// the colour; Cancel or a tap outside answers nothing.
CommonDialog {
    id: dialog
    objectName: "paletteDialog"
    title: L10n.palette

    QtObject {
        id: picked
        property color value: PaletteRules.color(0, 0, 60)
    }

    Palette {
        width: Math.min(300, parent.width)
        anchors.horizontalCenter: parent.horizontalCenter
        controller: picked
    }

    actions: [
        TextButton {
            objectName: "paletteCancel"
            text: L10n.cancel
            onClicked: dialog.close(undefined)
        },
        TextButton {
            objectName: "paletteConfirm"
            text: L10n.confirm
            onClicked: dialog.close(picked.value)
        }
    ]
}
