import QtQuick
import QtQuick.Controls.Material
import Lumeri.Kit
import Lumeri.Proxies

// The list layout: every shown group in one list, a header that folds and unfolds its cards, and
// a copy of the header of the group under the top edge pinned over the list. Heights, offsets,
// the pinned copy and the jumps come from ProxiesListModel.
Item {
    id: root

    required property ProxiesPageState page

    readonly property real maxExtent: Math.max(0, list.contentHeight + 32 - list.height)
    property var pinned: null
    property var testing: ({})

    function adjustHeader() {
        pinned = layout.pinnedHeaderAt(Math.max(0, list.contentY + list.topMargin))
    }
    function jumpTo(offset) {
        scrollAnimation.to = Math.min(Math.max(0, offset), maxExtent) - list.topMargin
        scrollAnimation.restart()
    }
    function fold(name) {
        const jump = layout.toggle(name, list.height, list.contentY + list.topMargin, maxExtent)
        if (jump !== null && jump !== undefined)
            list.contentY = jump - list.topMargin
        Qt.callLater(adjustHeader)
    }
    function locate(name) {
        jumpTo(layout.locateOffset(name, maxExtent))
    }
    function test(name) {
        if (testing[name])
            return
        const next = Object.assign({}, testing)
        next[name] = true
        testing = next
        layout.testGroup(name)
    }

    ProxiesListModel {
        id: layout
        columns: root.page.columnsFor(root.width - 32)
        cardHeight: root.page.itemHeight(root.page.cardType, Theme.measure)
        headerHeight: root.page.listHeaderHeight(Theme.measure)
        onLayoutChanged: Qt.callLater(root.adjustHeader)
        onTestFinished: name => {
            const next = Object.assign({}, root.testing)
            delete next[name]
            root.testing = next
        }
    }

    NullStatus {
        anchors.fill: parent
        visible: layout.groupCount === 0
        label: L10n.nullTip(L10n.proxies)
        illustration: Component { ProxyEmptyIllustration {} }
    }

    ListView {
        id: list
        objectName: "proxiesList"
        anchors.fill: parent
        visible: layout.groupCount > 0
        clip: true
        leftMargin: 16
        rightMargin: 16
        topMargin: 16
        bottomMargin: 16
        boundsBehavior: Flickable.StopAtBounds
        model: layout
        onContentYChanged: root.adjustHeader()
        Component.onCompleted: Qt.callLater(root.adjustHeader)
        ScrollBar.vertical: CommonScrollBar { thumbVisible: true; trackVisible: true }

        delegate: Item {
            id: entry
            required property int kind
            required property string groupName
            required property string groupType
            required property int firstProxy
            required property real itemHeight
            required property bool unfolded
            required property string selectedName
            required property string groupIcon

            width: ListView.view.width - 32
            height: itemHeight

            Loader {
                anchors.fill: parent
                sourceComponent: entry.kind === 0 ? headerItem : entry.kind === 2 ? rowItem : null
            }
            Component {
                id: headerItem
                GroupHeader {
                    groupName: entry.groupName
                    groupIcon: entry.groupIcon
                    iconStyle: root.page.iconStyle
                    groupType: entry.groupType
                    selectedName: entry.selectedName
                    unfolded: entry.unfolded
                    testing: !!root.testing[entry.groupName]
                    onFoldRequested: root.fold(entry.groupName)
                    onLocateRequested: root.locate(entry.groupName)
                    onTestRequested: root.test(entry.groupName)
                }
            }
            Component {
                id: rowItem
                Row {
                    spacing: 8
                    Repeater {
                        model: ProxyGroupModel {
                            id: slice
                            groupName: entry.groupName
                            first: entry.firstProxy
                            limit: layout.columns
                        }
                        Item {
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
                            width: (entry.width - 8 * (layout.columns - 1)) / layout.columns
                            height: entry.height

                            ProxyCard {
                                anchors.fill: parent
                                cardType: root.page.cardType
                                proxyName: cell.name
                                proxyType: cell.type
                                description: cell.description
                                selected: cell.selected
                                pinned: cell.pinned
                                delayKind: cell.delayKind
                                delayText: cell.delayText
                                delayColor: cell.delayColor
                                onChosen: slice.choose(cell.index)
                                onTestRequested: slice.testDelay(cell.index)
                            }
                        }
                    }
                }
            }
        }
    }

    // The pinned copy of the header under the top edge, pushed up by the next one.
    Rectangle {
        visible: list.visible && root.pinned !== null && root.pinned !== undefined
        x: 0
        y: -(root.pinned ? root.pinned.offset : 0)
        width: root.width
        height: layout.headerHeight + 16 + 8
        // At the very top the copy lies over its own header and needs no backdrop.
        color: list.contentY + list.topMargin > 0 ? Theme.surface : "transparent"

        GroupHeader {
            objectName: "proxiesPinnedHeader"
            readonly property var info: root.pinned ? layout.group(root.pinned.index) : ({})
            x: 16
            y: 16
            width: parent.width - 32
            height: layout.headerHeight
            groupName: info.groupName || ""
            groupIcon: info.groupIcon || ""
            iconStyle: root.page.iconStyle
            groupType: info.groupType || ""
            selectedName: info.selectedName || ""
            unfolded: !!info.unfolded
            testing: !!root.testing[groupName]
            onFoldRequested: root.fold(groupName)
            onLocateRequested: root.locate(groupName)
            onTestRequested: root.test(groupName)
        }
    }

    NumberAnimation {
        id: scrollAnimation
        target: list
        property: "contentY"
        duration: 300
        easing.type: Easing.InQuad
    }
}
