import QtQuick
import Lumeri.Kit

// Secondary content as the window suits: a side sheet with a close button and an action over a
// dimmed page in the wide window, a bottom sheet with its handle in the narrow one (the form is
// chosen when a sheet opens, so the page opens a new one when the window crosses 600).
PageStack {
    id: stack
    property Item shown: null
    readonly property bool narrow: width <= 600
    initialPage: RowsPage {}
    Component {
        id: content
        AdaptiveSheetScaffold {
            title: "Add card"
            implicitHeight: 420
            actions: [{iconName: "check", label: L10n.save, onPressed: () => {}}]
            Component.onCompleted: stack.shown = this
            Column {
                anchors.fill: parent
                anchors.topMargin: SheetProvider.type === SheetProvider.BottomSheet ? 0 : 8
                ListItem { width: parent.width; title: "Traffic"; subtitle: "Upload and download speed" }
                ListItem { width: parent.width; title: "Memory"; subtitle: "The core's memory use" }
                ListItem { width: parent.width; title: "Network"; subtitle: "Outbound address and delay" }
            }
        }
    }
    function open() {
        const route = shown ? Navigator.routeOf(shown) : null
        if (route) {
            Navigator.pop(shown)
            if (route.finish)
                route.finish()
        }
        shown = null
        Navigator.showSheet(stack.currentPage, content, {}, {})
    }
    onNarrowChanged: Qt.callLater(open)
    Component.onCompleted: Qt.callLater(open)
}
