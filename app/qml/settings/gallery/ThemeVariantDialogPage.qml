import QtQuick
import Lumeri.Kit
import Lumeri.Settings

// The variant dialog of the theme colour card, the stored Content marked.
SettingsScene {
    page: Component { ThemeView {} }
    dialog: Component {
        OptionsDialog {
            title: L10n.colorSchemes
            options: ThemeActions.schemeVariants()
            value: "content"
            textBuilder: name => L10n.byName(name + "Scheme")
        }
    }
}
