import QtQuick
import QtQuick.Controls
import Lumeri.Kit
import Lumeri.Proxies

// A newest-first list that keeps its top in view while the page's auto-scroll is on: a change of
// the rows, or auto-scroll turning on, eases it back to the top over 200 ms; a scroll by the user
// turns auto-scroll off and leaves the list where it is.
ListView {
    id: list

    required property FilteredPageState page

    boundsBehavior: Flickable.StopAtBounds
    clip: true
    bottomMargin: 88
    ScrollBar.vertical: CommonScrollBar {}

    function toTop() {
        if (contentY <= originY + 0.5)
            return
        toTopMotion.from = contentY
        toTopMotion.to = originY
        toTopMotion.restart()
    }
    NumberAnimation {
        id: toTopMotion
        target: list
        property: "contentY"
        duration: 200
        easing.type: Easing.OutCubic
    }
    onCountChanged: if (page.autoScrollToEnd) Qt.callLater(toTop)
    onMovementStarted: {
        if (!toTopMotion.running)
            page.autoScrollToEnd = false
    }
    Connections {
        target: list.page
        function onAutoScrollToEndChanged() {
            if (list.page.autoScrollToEnd)
                Qt.callLater(list.toTop)
        }
    }
}
