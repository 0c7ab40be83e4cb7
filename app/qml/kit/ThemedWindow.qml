import QtQuick
import QtQuick.Controls.Material
import Lumeri.Kit

// The window root: Qt's Material style follows the kit's theme, so Qt's own controls take the
// client's colours and fonts.
ApplicationWindow {
    Material.theme: Theme.dark ? Material.Dark : Material.Light
    Material.primary: Theme.primary
    Material.accent: Theme.primary
    Material.background: Theme.surface
    Material.foreground: Theme.onSurface
    color: Theme.surface
    font: Theme.bodyMedium
}
