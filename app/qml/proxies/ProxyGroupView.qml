pragma ComponentBehavior: Bound

import QtQuick
import QtQuick.Controls.Material
import Lumeri.Kit
import Lumeri.Proxies

// One group's page of the tab layout: its shown proxies as a grid of cards, every row exactly one
// card high plus 8, insets 16 and 96 at the bottom. Only the rows in view have delegates. The
// scroll position is kept per profile and group for the life of the process.
GridView {
    id: grid

    required property ProxiesPageState page
    property string groupName
    property int columns: 2
    property int cardType: 0

    readonly property real itemHeight: page.itemHeight(cardType, Theme.measure)
    readonly property alias group: groupModel

    // Brings the selected card's row 8 below the top edge, within the scroll range.
    function scrollToSelected() {
        const maxY = Math.max(0, contentHeight + topMargin + bottomMargin - height)
        if (maxY <= 0)
            return
        const target = page.scrollToSelectedOffset(groupModel.selectedIndex, columns, itemHeight)
            + 16
        scrollAnimation.to = Math.min(target, maxY) - topMargin
        scrollAnimation.restart()
    }
    clip: true
    leftMargin: 16
    // Each cell holds its card and the 8 after it; the last cell's 8 makes the right inset 16.
    rightMargin: 8
    topMargin: 16
    bottomMargin: 96
    cellWidth: (width - leftMargin - rightMargin) / columns
    cellHeight: itemHeight + 8
    boundsBehavior: Flickable.StopAtBounds
    model: ProxyGroupModel {
        id: groupModel
        groupName: grid.groupName
    }
    delegate: Item {
        id: cell
        required property int index
        required property string name
        required property string type
        required property string description
        required property bool selected
        required property bool pinned
        required property int delayKind
        required property string delayText
        required property color delayColor

        width: grid.cellWidth
        height: grid.cellHeight

        ProxyCard {
            objectName: "proxyCard"
            width: grid.cellWidth - 8
            height: grid.itemHeight
            cardType: grid.cardType
            proxyName: cell.name
            proxyType: cell.type
            description: cell.description
            selected: cell.selected
            pinned: cell.pinned
            delayKind: cell.delayKind
            delayText: cell.delayText
            delayColor: cell.delayColor
            onChosen: groupModel.choose(cell.index)
            onTestRequested: groupModel.testDelay(cell.index)
        }
    }

    ScrollBar.vertical: CommonScrollBar {}

    NumberAnimation {
        id: scrollAnimation
        target: grid
        property: "contentY"
        duration: 300
        easing.type: Easing.InQuad
    }

    Component.onCompleted: {
        const kept = page.savedScroll(groupName)
        if (kept > 0)
            contentY = kept - topMargin
    }
    Component.onDestruction: page.saveScroll(groupName, contentY + topMargin)
}
