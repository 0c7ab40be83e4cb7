pragma ComponentBehavior: Bound

import QtQuick
import Lumeri.Kit
import Lumeri.Proxies

// The group picker of a long tab bar: every shown group's name as a card, centred lines of them,
// the current group selected. A tap moves the tabs to that group and closes the sheet; the names
// follow the page while the sheet is open.
AdaptiveSheetScaffold {
    id: sheet

    required property ProxiesPageState page
    // Called with the tab index of the chosen group.
    property var choose: function(index) {}
    // The group shown as chosen: the profile's current group, else the first tab's.
    property string currentName: page.currentGroupName.length > 0
                                 ? page.currentGroupName
                                 : (page.groupNames[page.initialIndex] || "")

    title: L10n.proxyGroup
    implicitHeight: Math.min(flick.contentHeight + 64, 480)

    function pick(name) {
        const index = page.groupNames.indexOf(name)
        if (index < 0)
            return
        choose(index)
        page.selectGroup(name)
        safeNestedPop(undefined)
    }

    Flickable {
        id: flick
        anchors.fill: parent
        contentHeight: lines.height + 32
        boundsBehavior: Flickable.StopAtBounds
        clip: true

        Item {
            id: lines
            x: 16
            y: 16
            width: flick.width - 32

            // Places the cards in lines 8 apart, each line centred.
            function relayout() {
                const cards = Array.from(children).filter(c => c.objectName === "groupCard")
                let y = 0
                let i = 0
                while (i < cards.length) {
                    let lineWidth = cards[i].width
                    let end = i + 1
                    while (end < cards.length && lineWidth + 8 + cards[end].width <= width) {
                        lineWidth += 8 + cards[end].width
                        ++end
                    }
                    let x = Math.max(0, (width - lineWidth) / 2)
                    let lineHeight = 0
                    for (let k = i; k < end; ++k) {
                        cards[k].x = x
                        cards[k].y = y
                        x += cards[k].width + 8
                        lineHeight = Math.max(lineHeight, cards[k].height)
                    }
                    y += lineHeight + 8
                    i = end
                }
                height = Math.max(0, y - 8)
            }
            onWidthChanged: Qt.callLater(relayout)

            Repeater {
                model: sheet.page.groupNames
                onItemAdded: Qt.callLater(lines.relayout)
                onItemRemoved: Qt.callLater(lines.relayout)
                SettingTextCard {
                    required property string modelData
                    objectName: "groupCard"
                    maxLabelWidth: lines.width - leftPadding - rightPadding
                    label: modelData
                    isSelected: modelData === sheet.currentName
                    onClicked: sheet.pick(modelData)
                    onWidthChanged: Qt.callLater(lines.relayout)
                }
            }
        }
    }
}
