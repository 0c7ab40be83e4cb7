import QtQuick
import Lumeri.Kit
import Lumeri.Proxies
import Lumeri.Proxies.Gallery

// The group picker of the tab bar over the tab layout, opened anew when
// the window crosses the narrow width, as the page's menu would.
PageStack {
    id: stack
    property Item shown: null
    readonly property bool narrow: width <= 600
    ProxiesFixture {
        layoutType: 0
        cardType: 0
        empty: false
    }
    ProxiesPageState { id: pageState }
    initialPage: Component { ProxiesView {} }
    Component {
        id: sheet
        ProxyGroupPicker {
            Component.onCompleted: stack.shown = this
        }
    }
    function open() {
        if (shown)
            Navigator.pop(shown)
        shown = null
        Navigator.showSheet(stack.currentPage, sheet, {page: pageState}, {})
    }
    onNarrowChanged: Qt.callLater(open)
    Component.onCompleted: Qt.callLater(open)
}
