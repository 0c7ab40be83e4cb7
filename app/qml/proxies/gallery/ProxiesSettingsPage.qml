import QtQuick
import Lumeri.Kit
import Lumeri.Proxies
import Lumeri.Proxies.Gallery

// The display settings sheet over the list layout (so all five sections show), opened anew when
// the window crosses the narrow width, as the page's menu would.
PageStack {
    id: stack
    property Item shown: null
    readonly property bool narrow: width <= 600
    ProxiesFixture {
        layoutType: 1
        cardType: 0
        empty: false
    }
    ProxiesPageState { id: pageState }
    initialPage: Component { ProxiesView {} }
    Component {
        id: sheet
        ProxiesSetting {
            Component.onCompleted: stack.shown = this
        }
    }
    function open() {
        if (shown)
            Navigator.pop(shown)
        shown = null
        Navigator.showSheet(stack.currentPage, sheet, {page: pageState}, {isScrollControlled: true})
    }
    onNarrowChanged: Qt.callLater(open)
    Component.onCompleted: Qt.callLater(open)
}
