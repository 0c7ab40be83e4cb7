import QtQuick
import Lumeri.Settings

// The second colour marked for deletion after a long press.
SettingsScene { page: Component { ThemeView { deleting: 0xFFE11D48 } } }
