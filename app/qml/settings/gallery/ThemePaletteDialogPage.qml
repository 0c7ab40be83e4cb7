import QtQuick
import Lumeri.Settings

SettingsScene {
    page: Component { ThemeView {} }
    dialog: Component { ThemePaletteDialog {} }
}
