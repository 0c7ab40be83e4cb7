import QtQuick
import QtQuick.Window
import Lumeri.Kit

// The order dialogs' look: a glass card at most 430 wide on the surface tinted with the primary
// colour (more in the dark theme), edged by a thin muted border. Closes with Navigator.pop.
MobileGlassCard {
    id: frame

    default property alias content: body.data

    function close(value) {
        Navigator.pop(frame, value)
    }

    width: Math.min(430, (Window.width > 0 ? Window.width : 430) - 40)
    padding: 22
    radius: 26
    color: Qt.tint(Theme.surface, Theme.alpha(Theme.primary, Theme.dark ? 0.12 : 0.05))
    borderColor: Theme.alpha(Theme.outline, 0.35)
    borderWidth: 1

    Column {
        id: body
        width: parent.width
        spacing: 16
    }
}
