import QtQuick
import Lumeri.Settings

// The editor sheet over the page, as the add button opens it once the stored value is read.
SettingsScene {
    page: Component {
        LandingProxyView {
            id: view
            property bool opened: false
            function openOnce() {
                if (!opened && state.ready) {
                    opened = true
                    showEditor()
                }
            }
            Component.onCompleted: Qt.callLater(openOnce)
            Connections {
                target: view.state
                function onStoredChanged() { view.openOnce() }
            }
        }
    }
}
