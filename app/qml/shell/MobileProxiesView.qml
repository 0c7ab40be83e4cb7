import QtQuick
import QtQuick.Controls.Material
import Lumeri.Kit
import Lumeri.Shell

// The node page of narrow windows, which the proxies page shows in the mobile view: back, sync
// and delay-test controls, the global-mode card and the shown group's nodes as glass cards.
Item {
    id: view
    objectName: "mobileProxiesView"

    property NodePageState page: NodePageState { compact: true }

    Rectangle {
        objectName: "mobileProxiesProgress"
        visible: view.page.loading
        width: parent.width
        height: 2
        z: 2
        color: Theme.alpha(Theme.primary, 0.3)
    }

    Column {
        id: top
        x: 16
        width: parent.width - 32
        spacing: 12
        Row {
            width: parent.width
            height: 76
            spacing: 10
            MobileSquareIconButton {
                objectName: "mobile-proxies-back"
                anchors.verticalCenter: parent.verticalCenter
                iconName: "arrow_back"
                toolTip: L10n.back
                iconSize: 27
                onClicked: view.page.back()
            }
            Text {
                objectName: "mobile-proxies-title"
                width: parent.width - 3 * 46 - 3 * parent.spacing
                anchors.verticalCenter: parent.verticalCenter
                text: (L10n.localeName, L10n.hostedNodeList)
                font.pixelSize: 20
                font.weight: 700
                font.letterSpacing: -0.3
                elide: Text.ElideRight
                color: Theme.onSurface
            }
            BusyButton {
                objectName: "mobile-proxies-server-refresh"
                icon: "sync"
                iconSize: 28
                toolTip: (L10n.localeName, L10n.sync)
                busy: view.page.refreshing
                pressable: view.page.canRefresh
                onClicked: view.page.reloadNodes()
            }
            BusyButton {
                objectName: "mobile-proxies-delay-test"
                icon: "speed"
                iconSize: 26
                toolTip: (L10n.localeName, L10n.delayTest)
                busy: view.page.testing
                pressable: view.page.canTest
                onClicked: view.page.testGroup()
            }
        }
        MobileGlassCard {
            objectName: "mobile-proxies-mode-card"
            width: parent.width
            radius: 22
            padding: 14
            Row {
                width: parent.width
                // A long hint (Russian) takes a second line rather than an ellipsis.
                height: Math.max(72 - 28, modeTexts.implicitHeight)
                spacing: 12
                Rectangle {
                    width: 44
                    height: 44
                    radius: 22
                    anchors.verticalCenter: parent.verticalCenter
                    color: Theme.dark ? Theme.alpha("white", 0.1) : Theme.alpha("white", 0.58)
                    Icon {
                        anchors.centerIn: parent
                        name: "language"
                        size: 27
                        color: Theme.primary
                    }
                }
                Column {
                    id: modeTexts
                    width: parent.width - 44 - modeSwitch.width - 2 * parent.spacing
                    anchors.verticalCenter: parent.verticalCenter
                    Text {
                        textFormat: Text.PlainText
                        objectName: "mobile-proxies-mode-title"
                        width: parent.width
                        height: implicitHeight
                        text: (L10n.localeName, L10n.hostedGlobalMode)
                        font: Theme.withWeight(Theme.titleLarge, 600)
                        // "Глобальный режим" fits a narrow window a size smaller.
                        fontSizeMode: Text.HorizontalFit
                        minimumPixelSize: 14
                        elide: Text.ElideRight
                        color: Theme.onSurface
                    }
                    Text {
                        textFormat: Text.PlainText
                        objectName: "mobile-proxies-mode-hint"
                        width: parent.width
                        text: view.page.global ? L10n.hostedAllTrafficGlobal
                                               : (L10n.localeName, L10n.hostedRuleModeHint)
                        font: Theme.bodyMedium
                        wrapMode: Text.Wrap
                        maximumLineCount: 2
                        elide: Text.ElideRight
                        color: Theme.onSurfaceVariant
                    }
                }
                Switch {
                    id: modeSwitch
                    objectName: "mobile-proxies-mode-switch"
                    anchors.verticalCenter: parent.verticalCenter
                    checked: view.page.global
                    enabled: !view.page.landingLock
                    onToggled: view.page.changeMode(checked)
                }
            }
        }
    }

    ListView {
        id: list
        objectName: "mobileProxiesList"
        x: 16
        y: top.height + 12
        width: parent.width - 32
        height: parent.height - y
        visible: count > 0
        clip: true
        spacing: 12
        model: view.page.model
        reuseItems: true
        boundsBehavior: Flickable.StopAtBounds
        ScrollBar.vertical: ScrollBar { policy: ScrollBar.AsNeeded }

        // The scroll position is kept per group under "mobile-proxies-" and the group's name:
        // taken before the rows of another group replace these, given back after.
        property string scrollKey
        function keepScroll() {
            if (scrollKey.length > 0)
                view.page.saveScroll(scrollKey, contentY - originY)
        }
        function restoreScroll() {
            scrollKey = "mobile-proxies-" + view.page.groupName
            forceLayout()
            const kept = view.page.savedScroll(scrollKey)
            contentY = originY + Math.min(kept, Math.max(0, contentHeight - height))
        }
        Connections {
            target: view.page.model
            function onModelAboutToBeReset() { list.keepScroll() }
            function onModelReset() { Qt.callLater(list.restoreScroll) }
        }
        Component.onCompleted: Qt.callLater(restoreScroll)
        Component.onDestruction: keepScroll()
        delegate: MobileGlassCard {
            id: card
            required property int index
            required property string key
            required property string displayName
            required property string flag
            required property string delayText
            required property int delayKind
            required property bool selected
            objectName: "mobileProxyCard-" + key
            width: list.width
            radius: 22
            padding: 0
            tappable: view.page.rowsEnabled
            borderColor: selected ? Theme.primary
                                  : Theme.dark ? Theme.alpha("white", 0.14) : Theme.alpha("white", 0.96)
            borderWidth: selected ? 1.3 : 1.2
            onTapped: view.page.selectNode(index)
            // A node to choose: its name and delay, checked when it is the selected one.
            Accessible.role: Accessible.RadioButton
            Accessible.name: displayName
            Accessible.description: delayText
            Accessible.checkable: true
            Accessible.checked: selected
            Row {
                x: 14
                width: card.width - 28
                height: 72
                spacing: 12
                Rectangle {
                    width: 44
                    height: 44
                    radius: 22
                    anchors.verticalCenter: parent.verticalCenter
                    color: Theme.dark ? Theme.alpha("white", 0.1) : Theme.alpha("white", 0.64)
                    Text {
                        textFormat: Text.PlainText
                        anchors.centerIn: parent
                        text: card.flag
                        font.family: Theme.emojiFamily
                        font.pixelSize: 25
                    }
                }
                Column {
                    width: parent.width - 44 - (card.selected ? 34 : 0) - 2 * parent.spacing
                    anchors.verticalCenter: parent.verticalCenter
                    spacing: 4
                    Text {
                        textFormat: Text.PlainText
                        width: parent.width
                        text: card.displayName
                        font: Theme.withWeight(Theme.titleMedium, 600)
                        elide: Text.ElideRight
                        color: Theme.onSurface
                    }
                    Rectangle {
                        objectName: "mobileProxyDelayChip"
                        visible: view.page.delayChips && card.delayKind !== 0
                        width: chipText.implicitWidth + 14
                        height: chipText.implicitHeight + 4
                        radius: 7
                        color: card.delayKind < 0 ? "#F7D9DD" : "#CBECE8"
                        Text {
                            id: chipText
                            textFormat: Text.PlainText
                            anchors.centerIn: parent
                            text: card.delayText
                            font: Theme.withWeight(Theme.labelMedium, 600)
                            color: card.delayKind < 0 ? "#E53935" : "#00A980"
                        }
                        TapHandler { onTapped: view.page.testNode(card.index) }
                    }
                }
                Rectangle {
                    visible: card.selected
                    width: 34
                    height: 34
                    radius: 12
                    anchors.verticalCenter: parent.verticalCenter
                    color: "#DDF8EC"
                    Icon {
                        anchors.centerIn: parent
                        name: "check_circle"
                        size: 24
                        color: "#00BE79"
                    }
                }
            }
        }
    }

    NullStatus {
        objectName: "mobileProxiesEmpty"
        visible: list.count === 0
        anchors.centerIn: parent
        label: (L10n.localeName, view.page.emptyText)
        illustration: Component { ProxyEmptyIllustration {} }
    }

    component BusyButton: MobileSquareIconButton {
        id: busyButton
        property bool busy
        property string icon
        anchors.verticalCenter: parent ? parent.verticalCenter : undefined
        iconName: busy ? "" : icon
        BusyIndicator {
            objectName: "headerBusy"
            anchors.centerIn: parent
            visible: busyButton.busy
            running: busyButton.busy
            width: 20
            height: 20
            padding: 0
        }
    }
}
