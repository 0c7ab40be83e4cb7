import QtQuick
import QtQuick.Controls
import Lumeri.Kit
import Lumeri.Proxies

// A newest-first list under the kit's ScrollToEndBox: its far end is its top. While the page's
// auto-scroll is on, a change of the rows, or auto-scroll turning on, eases it to the top over
// 200 ms; a scroll by the user, on the list or its scroll bar, turns auto-scroll off and leaves
// the list where it is.
ListView {
    id: list

    required property FilteredPageState page
    readonly property alias autoScroll: autoScroll

    objectName: "autoScrollList"
    clip: true
    bottomMargin: 88
    ScrollBar.vertical: CommonScrollBar {
        // A drag of the thumb or a click on the track is the user's scroll as much as a flick.
        onPressedChanged: if (pressed) autoScroll.userMoved()
    }

    NextClampingScrollPhysics {
        flickable: list
    }
    ScrollToEndBox {
        id: autoScroll
        flickable: list
        reversed: true
        dataSource: list.model
        enabled: list.page.autoScrollToEnd
        onUserScrolled: list.page.autoScrollToEnd = false
    }
}
