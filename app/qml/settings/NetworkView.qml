import QtQuick
import Lumeri.Kit
import Lumeri.Settings

// The network page of the advanced configuration.
SettingsPage {
    id: page
    title: L10n.network
    NetworkListView {
        width: parent.width
        compact: page.compact
    }
}
