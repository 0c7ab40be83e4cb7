pragma ComponentBehavior: Bound
import QtQuick
import Qt5Compat.GraphicalEffects
import Lumeri.Kit

// A popup menu: entries {label, iconName, onPressed, danger, subItems}. An entry's press closes
// the popup, then runs it; an entry with sub-entries slides to its submenu (with a back arrow
// and its title) instead. An entry without an action is dimmed and does nothing; a danger entry
// is on-error on error.
Item {
    id: menu

    Accessible.role: Accessible.PopupMenu

    property var items: []
    // The layer route that holds the menu; set by CommonPopupBox.
    property Item route
    property var subItems: []
    property string subTitle
    property bool showSub: false

    implicitWidth: Math.max(mainList.naturalWidth, subEntries.naturalWidth)
    implicitHeight: slide.implicitHeight
    width: implicitWidth
    height: implicitHeight

    // Raised (elevation 12) over the page.
    RectangularGlow {
        anchors.fill: parent
        glowRadius: 10
        spread: 0.1
        cornerRadius: 14 + glowRadius
        color: Theme.alpha(Theme.shadow, 0.22)
    }
    Rectangle {
        anchors.fill: parent
        radius: 14
        color: Theme.surfaceContainer
    }

    function press(item) {
        if (item.subItems && item.subItems.length > 0) {
            subItems = item.subItems
            subTitle = item.label || ""
            showSub = true
            return
        }
        if (typeof item.onPressed !== "function")
            return
        if (route)
            route.close(undefined)
        item.onPressed()
    }

    component Entries: Column {
        id: entries
        property var items: []
        // Whether the first entry starts the menu (its top corners follow the menu's).
        property bool atTop: true
        // The widest entry's natural width; every entry stretches to the menu's.
        readonly property real naturalWidth: {
            let widest = 200
            for (let i = 0; i < repeater.count; ++i) {
                const e = repeater.itemAt(i)
                if (e)
                    widest = Math.max(widest, e.naturalWidth)
            }
            return widest
        }
        Repeater {
            id: repeater
            model: entries.items
            Rectangle {
                id: entry
                required property var modelData
                required property int index
                readonly property bool danger: modelData.danger === true
                readonly property bool hasSub: !!modelData.subItems && modelData.subItems.length > 0
                readonly property bool active: hasSub || typeof modelData.onPressed === "function"
                readonly property color foreground: {
                    const c = danger ? Theme.onError : Theme.onSurface
                    return active ? c : Theme.opacity30(c)
                }
                readonly property real naturalWidth: 16 + (icon.visible ? 19 + 16 : 0)
                                                     + label.implicitWidth + 64
                objectName: "menuEntry" + index
                width: entries.width
                height: Math.max(row.height + 32, 48)
                color: "transparent"
                Accessible.role: Accessible.MenuItem
                Accessible.name: modelData.label || ""
                Accessible.onPressAction: if (entry.active) menu.press(entry.modelData)
                readonly property color fill: danger ? Theme.error : Theme.surfaceContainer
                CornerRectangle {
                    anchors.fill: parent
                    topRadius: entry.index === 0 && entries.atTop ? 14 : 0
                    bottomRadius: entry.index === repeater.count - 1 ? 14 : 0
                    color: entry.fill
                }
                CornerRectangle {
                    anchors.fill: parent
                    topRadius: entry.index === 0 && entries.atTop ? 14 : 0
                    bottomRadius: entry.index === repeater.count - 1 ? 14 : 0
                    color: entry.foreground
                    opacity: !entry.active ? 0 : area.pressed ? 0.1 : area.containsMouse ? 0.08 : 0
                }
                Row {
                    id: row
                    x: 16
                    anchors.verticalCenter: parent.verticalCenter
                    spacing: 16
                    Icon {
                        id: icon
                        visible: !!entry.modelData.iconName
                        anchors.verticalCenter: parent.verticalCenter
                        name: entry.modelData.iconName || ""
                        size: 19
                        color: entry.foreground
                    }
                    Text {
                        id: label
                        textFormat: Text.PlainText
                        anchors.verticalCenter: parent.verticalCenter
                        width: Math.min(implicitWidth, entry.width - 16 - 64 - (icon.visible ? 35 : 0))
                        text: entry.modelData.label || ""
                        font: Theme.adjustSize(Theme.bodyMedium, 15 - Theme.bodyMedium.pixelSize)
                        color: entry.foreground
                        wrapMode: Text.Wrap
                    }
                }
                Rectangle {
                    visible: entry.index < repeater.count - 1
                    anchors.bottom: parent.bottom
                    width: parent.width
                    height: 1
                    color: Theme.outlineVariant
                }
                MouseArea {
                    id: area
                    anchors.fill: parent
                    hoverEnabled: true
                    enabled: entry.active
                    onClicked: menu.press(entry.modelData)
                }
            }
        }
    }

    AnimatedCrossSlide {
        id: slide
        width: menu.width
        showSecond: menu.showSub
        first: Entries {
            id: mainList
            width: menu.width
            items: menu.items
        }
        second: Column {
            id: subColumn
            width: menu.width
            Row {
                leftPadding: 8
                topPadding: 6
                bottomPadding: 2
                spacing: 4
                IconButton {
                    objectName: "menuBack"
                    anchors.verticalCenter: parent.verticalCenter
                    width: 34
                    height: 34
                    iconName: "arrow_back"
                    toolTip: L10n.back
                    iconSize: 18
                    iconColor: Theme.opacity80(Theme.onSurfaceVariant)
                    onClicked: menu.showSub = false
                }
                Text {
                    textFormat: Text.PlainText
                    objectName: "menuSubTitle"
                    anchors.verticalCenter: parent.verticalCenter
                    visible: menu.subTitle.length > 0
                    text: menu.subTitle
                    font: Theme.bodySmall
                    color: Theme.opacity80(Theme.onSurfaceVariant)
                }
            }
            Entries {
                id: subEntries
                atTop: false
                width: menu.width
                items: menu.subItems
            }
        }
    }
}
