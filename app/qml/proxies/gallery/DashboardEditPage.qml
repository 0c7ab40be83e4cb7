import QtQuick
import Lumeri.Kit
import Lumeri.Proxies
import Lumeri.Proxies.Gallery

// Edit mode with the add sheet open, as after the add button.
PageStack {
    id: stack
    DashboardFixture { allCards: false }
    initialPage: Component {
        DashboardView {
            id: view
            Component.onCompleted: {
                view.editing = true
                Qt.callLater(view.showAddSheet)
            }
        }
    }
}
