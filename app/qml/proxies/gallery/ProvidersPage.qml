import QtQuick
import Lumeri.Kit
import Lumeri.Proxies
import Lumeri.Proxies.Gallery

// The providers sheet over the tab layout, opened anew when the window crosses the narrow width,
// as the page's menu would.
PageStack {
    id: stack
    property Item shown: null
    readonly property bool narrow: width <= 600
    ProxiesFixture {
        layoutType: 0
        cardType: 0
        empty: false
    }
    initialPage: Component { ProxiesView {} }
    Component {
        id: sheet
        ProvidersView {
            Component.onCompleted: stack.shown = this
        }
    }
    function open() {
        if (shown)
            Navigator.pop(shown)
        shown = null
        Navigator.showExtend(stack.currentPage, sheet, {}, {})
    }
    onNarrowChanged: Qt.callLater(open)
    Component.onCompleted: Qt.callLater(open)
}
