pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Controls
import Lumeri.Kit
import Lumeri.Account

// The invite screen: invitation codes and the registration link, the overview figures, the
// commission (transfer and withdrawal) and the commission records, in four tabs.
Item {
    id: root

    property bool embedded: false

    InviteViewState { id: invite }
    readonly property alias view: invite
    Component.onCompleted: Qt.callLater(invite.refreshCurrentTab)

    // One-row Repeaters rather than Loaders here: this file's components read its ids, so they
    // are bound to it, and Qt 6.4's Loader refuses bound components.
    Repeater {
        model: root.embedded ? 0 : 1
        MobileGlassBackground { anchors.fill: parent }
    }

    Component {
        id: refreshButton
        MobileSquareIconButton {
            objectName: "hosted-invite-refresh"
            iconName: "refresh"
            iconSize: invite.busy ? 0 : 24
            toolTip: L10n.update
            enabled: !invite.busy
            onClicked: invite.refreshCurrentTab()
            CommonCircleLoading {
                anchors.centerIn: parent
                width: 20
                height: 20
                visible: invite.busy
            }
        }
    }

    Column {
        id: frame
        anchors.fill: parent
        spacing: 12

        MobilePageHeader {
            visible: !root.embedded
            width: parent.width
            title: L10n.hostedInviteFriends
            showBack: Navigator.canPop(root)
            onBack: Navigator.maybePop(root)
            Item {
                width: childrenRect.width
                height: childrenRect.height
                Component.onCompleted: refreshButton.createObject(this)
            }
        }
        Item {
            visible: root.embedded
            width: parent.width
            height: 46
            Item {
                anchors.right: parent.right
                anchors.rightMargin: 16
                width: childrenRect.width
                height: childrenRect.height
                Component.onCompleted: refreshButton.createObject(this)
            }
        }

        MobileGlassCard {
            x: 16
            width: parent.width - 32
            padding: 4
            Row {
                id: tabRow
                width: parent.width
                Repeater {
                    model: [L10n.hostedMyInvites, L10n.hostedInviteOverview,
                            L10n.hostedCommissionActions, L10n.hostedCommissionRecords]
                    delegate: Item {
                        id: tab
                        required property string modelData
                        required property int index
                        objectName: "hosted-invite-tab-" + index
                        width: tabRow.width / 4
                        height: 40
                        readonly property bool selected: invite.tabIndex === index
                        Accessible.role: Accessible.PageTab
                        Accessible.name: modelData
                        Accessible.checkable: true
                        Accessible.checked: selected
                        Accessible.onPressAction: invite.setTab(index)
                        Rectangle {
                            anchors.fill: parent
                            radius: 18
                            color: tab.selected ? Theme.alpha(Theme.primary, 0.1) : "transparent"
                            Behavior on color { ColorAnimation { duration: 180 } }
                        }
                        Text {
                            textFormat: Text.PlainText
                            objectName: "hosted-invite-tab-label-" + tab.index
                            anchors.fill: parent
                            anchors.margins: 4
                            horizontalAlignment: Text.AlignHCenter
                            verticalAlignment: Text.AlignVCenter
                            text: tab.modelData
                            elide: Text.ElideRight
                            font.family: Theme.labelLarge.family
                            font.pixelSize: Theme.labelLarge.pixelSize
                            font.weight: tab.selected ? Font.Bold : Font.Medium
                            color: tab.selected ? Theme.primary : Theme.onSurfaceVariant
                        }
                        TapHandler { onTapped: invite.setTab(tab.index) }
                    }
                }
            }
        }

        Item {
            width: parent.width
            height: frame.height - y
            // The shown tab, sized like a Loader sizes its item (not anchored, so that it can slide).
            Item {
                id: content
                anchors.fill: parent
                property Item item: null
                function show(shown) {
                    shown.width = Qt.binding(() => content.width)
                    shown.height = Qt.binding(() => content.height)
                    content.item = shown
                    enter.restart()
                }
                function drop(dropped) {
                    if (content.item === dropped)
                        content.item = null
                }
                Repeater {
                    model: invite.tabIndex === 0 ? 1 : 0
                    delegate: codesTab
                    onItemAdded: (index, item) => content.show(item)
                    onItemRemoved: (index, item) => content.drop(item)
                }
                Repeater {
                    model: invite.tabIndex === 1 ? 1 : 0
                    delegate: overviewTab
                    onItemAdded: (index, item) => content.show(item)
                    onItemRemoved: (index, item) => content.drop(item)
                }
                Repeater {
                    model: invite.tabIndex === 2 ? 1 : 0
                    delegate: actionsTab
                    onItemAdded: (index, item) => content.show(item)
                    onItemRemoved: (index, item) => content.drop(item)
                }
                Repeater {
                    model: invite.tabIndex === 3 ? 1 : 0
                    delegate: recordsTab
                    onItemAdded: (index, item) => content.show(item)
                    onItemRemoved: (index, item) => content.drop(item)
                }
                ParallelAnimation {
                    id: enter
                    NumberAnimation { target: content.item; property: "opacity"; from: 0; to: 1; duration: 210; easing.type: Easing.OutCubic }
                    NumberAnimation { target: content.item; property: "x"; from: content.width * 0.025; to: 0; duration: 210; easing.type: Easing.OutCubic }
                }
            }
        }
    }

    component TabScroll: Flickable {
        id: scroll
        default property alias body: column.data
        property var pullAction: () => invite.refreshCurrentTab()
        readonly property alias bodyColumn: column
        width: parent ? parent.width : 0
        height: parent ? parent.height : 0
        contentHeight: column.height + 32
        clip: true
        boundsBehavior: Flickable.DragOverBounds
        onDragEnded: if (contentY < -72) pullAction()
        Column {
            id: column
            x: 16
            width: scroll.width - 32
            spacing: 12
        }
    }

    component IconTile: Rectangle {
        property string icon
        property color tint: Theme.primary
        width: 40
        height: 40
        radius: 12
        color: Theme.alpha(tint, 0.12)
        Icon { anchors.centerIn: parent; name: parent.icon; size: 22; color: parent.tint }
    }

    Component {
        id: codesTab
        TabScroll {
            objectName: "hosted-invite-codes"
            MobileGlassCard {
                width: parent.width
                padding: 18
                Column {
                    width: parent.width
                    spacing: 12
                    Text { text: L10n.hostedInviteCode; font: Theme.titleMedium; color: Theme.onSurface }
                    Text { text: L10n.hostedInviteCodeHint; font: Theme.bodySmall; color: Theme.onSurfaceVariant }
                    Flow {
                        width: parent.width
                        spacing: 8
                        visible: invite.codes.length > 0
                        Repeater {
                            model: invite.codes
                            delegate: Rectangle {
                                id: chip
                                required property string modelData
                                readonly property bool current: invite.currentCode === modelData
                                // A press chooses the code; a double tap copies it.
                                Accessible.role: Accessible.RadioButton
                                Accessible.name: modelData
                                Accessible.checkable: true
                                Accessible.checked: current
                                Accessible.onPressAction: invite.selectCode(modelData)
                                width: chipRow.implicitWidth + 24
                                height: 36
                                radius: 18
                                color: current ? Theme.alpha(Theme.primary, 0.1) : Theme.alpha(Theme.onSurface, 0.04)
                                border.width: current ? 2 : 1
                                border.color: current ? Theme.primary : Theme.alpha(Theme.outline, 0.4)
                                Behavior on color { ColorAnimation { duration: 180 } }
                                Row {
                                    id: chipRow
                                    anchors.centerIn: parent
                                    spacing: 4
                                    Icon { visible: chip.current; name: "check"; size: 16; color: Theme.primary; anchors.verticalCenter: parent.verticalCenter }
                                    Text {
                                        text: chip.modelData
                                        textFormat: Text.PlainText
                                        font: Theme.labelLarge
                                        color: chip.current ? Theme.primary : Theme.onSurface
                                    }
                                }
                                TapHandler {
                                    onTapped: invite.selectCode(chip.modelData)
                                    onDoubleTapped: invite.copyCode(chip.modelData)
                                }
                            }
                        }
                    }
                    FilledButton {
                        objectName: "hosted-invite-generate"
                        width: parent.width
                        iconName: "add"
                        text: L10n.hostedGenerateInviteCode
                        enabled: !invite.inviteBusy
                        onClicked: invite.createInviteCode()
                    }
                    Rectangle { width: parent.width; height: 1; color: Theme.alpha(Theme.outlineVariant, 0.7) }
                    Text { text: L10n.hostedInviteLink; font: Theme.titleMedium; color: Theme.onSurface }
                    Rectangle {
                        width: parent.width
                        height: Math.max(44, link.implicitHeight + 20)
                        radius: 12
                        color: Theme.alpha(Theme.onSurface, 0.04)
                        TextEdit {
                            id: link
                            objectName: "hosted-invite-link"
                            x: 12
                            width: parent.width - 24
                            anchors.verticalCenter: parent.verticalCenter
                            readOnly: true
                            selectByMouse: true
                            wrapMode: TextEdit.WrapAnywhere
                            textFormat: TextEdit.PlainText
                            text: invite.currentLink
                            font: Theme.bodyMedium
                            color: Theme.onSurface
                        }
                    }
                    OutlinedButton {
                        objectName: "hosted-invite-copy-link"
                        width: parent.width
                        iconName: "content_copy"
                        text: L10n.hostedCopyInviteLink
                        enabled: invite.currentLink.length > 0
                        onClicked: invite.copyLink()
                    }
                }
            }
        }
    }

    Component {
        id: overviewTab
        TabScroll {
            objectName: "hosted-invite-overview"
            Repeater {
                model: [
                    {icon: "group", label: L10n.hostedInvitedUsers, value: invite.invitedUsers},
                    {icon: "percent", label: L10n.hostedCommissionRate, value: invite.commissionRate},
                    {icon: "more_horiz", label: L10n.hostedPendingCommission, value: invite.pendingCommission},
                    {icon: "savings", label: L10n.hostedTotalCommission, value: invite.totalCommission},
                    {icon: "account_balance_wallet", label: L10n.hostedCurrentBalance, value: invite.availableCommission}
                ]
                delegate: MobileGlassCard {
                    id: stat
                    required property var modelData
                    width: parent.width
                    padding: 16
                    Row {
                        width: parent.width
                        spacing: 14
                        IconTile { icon: stat.modelData.icon; anchors.verticalCenter: parent.verticalCenter }
                        Column {
                            anchors.verticalCenter: parent.verticalCenter
                            spacing: 2
                            Text { textFormat: Text.PlainText; text: stat.modelData.label; font: Theme.bodySmall; color: Theme.onSurfaceVariant }
                            Text {
                                textFormat: Text.PlainText
                                text: stat.modelData.value
                                font.family: Theme.titleLarge.family
                                font.pixelSize: Theme.titleLarge.pixelSize
                                font.weight: Font.Bold
                                color: Theme.onSurface
                            }
                        }
                    }
                }
            }
        }
    }

    Component {
        id: actionsTab
        TabScroll {
            objectName: "hosted-invite-actions"
            MobileGlassCard {
                width: parent.width
                padding: 18
                borderColor: Theme.primary
                Row {
                    width: parent.width
                    Column {
                        width: parent.width - 44
                        spacing: 4
                        Text { text: L10n.hostedAvailableCommission; font: Theme.bodyMedium; color: Theme.onSurfaceVariant }
                        Text {
                            textFormat: Text.PlainText
                            objectName: "hosted-commission-available"
                            text: invite.availableCommission
                            font.family: Theme.headlineMedium.family
                            font.pixelSize: Theme.headlineMedium.pixelSize
                            font.weight: Font.Bold
                            color: Theme.primary
                        }
                        Text {
                            textFormat: Text.PlainText
                            text: L10n.hostedPendingCommission + ": " + invite.pendingCommission
                            font: Theme.bodySmall
                            color: Theme.onSurfaceVariant
                        }
                    }
                    IconTile { icon: "account_balance"; anchors.verticalCenter: parent.verticalCenter }
                }
            }
            Text { text: L10n.hostedCommissionTransfer; font: Theme.titleMedium; color: Theme.onSurface }
            Text { width: parent.width; wrapMode: Text.Wrap; text: L10n.hostedCommissionTransferHint; font: Theme.bodySmall; color: Theme.onSurfaceVariant }
            OperationCard {
                objectName: "hosted-commission-transfer"
                icon: "account_balance_wallet"
                label: L10n.hostedTransferNow
                tint: Theme.primary
                onTapped: invite.transfer()
            }
            Text { text: L10n.hostedCommissionWithdraw; font: Theme.titleMedium; color: Theme.onSurface }
            Text { width: parent.width; wrapMode: Text.Wrap; text: L10n.hostedCommissionWithdrawHint; font: Theme.bodySmall; color: Theme.onSurfaceVariant }
            OperationCard {
                objectName: "hosted-commission-withdraw"
                icon: "savings"
                label: L10n.hostedApplyWithdraw
                tint: "#00c194"
                onTapped: invite.withdraw()
            }
        }
    }

    component OperationCard: MobileGlassCard {
        id: op
        property string icon
        property string label
        property color tint
        width: parent ? parent.width : 0
        padding: 16
        tappable: !invite.busy
        enabled: !invite.busy
        color: Theme.alpha(tint, 0.12)
        Row {
            width: parent.width
            spacing: 12
            Icon { anchors.verticalCenter: parent.verticalCenter; name: op.icon; color: op.tint }
            Text {
                textFormat: Text.PlainText
                anchors.verticalCenter: parent.verticalCenter
                width: parent.width - 72
                text: op.label
                font: Theme.titleSmall
                color: op.tint
            }
            Icon { anchors.verticalCenter: parent.verticalCenter; name: "chevron_right"; color: op.tint }
        }
    }

    Component {
        id: recordsTab
        Item {
            CommonCircleLoading {
                anchors.centerIn: parent
                visible: invite.recordsShown === "loading"
            }
            TabScroll {
                objectName: invite.recordsShown === "list" ? "hosted-commission-records" : "hosted-commission-empty"
                visible: invite.recordsShown !== "loading"
                pullAction: () => invite.refreshRecords()
                contentHeight: invite.recordsShown === "list" ? bodyColumn.height + 32
                                                              : Math.max(420, root.height - 270)
                Repeater {
                    model: invite.records
                    delegate: MobileGlassCard {
                        id: record
                        required property var modelData
                        width: parent.width
                        padding: 14
                        Row {
                            width: parent.width
                            spacing: 12
                            IconTile { icon: "receipt_long"; anchors.verticalCenter: parent.verticalCenter }
                            Column {
                                anchors.verticalCenter: parent.verticalCenter
                                width: parent.width - 52 - amountText.width - 24
                                Text {
                                    width: parent.width
                                    text: record.modelData.tradeNo
                                    textFormat: Text.PlainText
                                    elide: Text.ElideRight
                                    font.family: Theme.titleSmall.family
                                    font.pixelSize: Theme.titleSmall.pixelSize
                                    font.weight: Font.Bold
                                    color: Theme.onSurface
                                }
                                Text { textFormat: Text.PlainText; text: record.modelData.time; font: Theme.bodySmall; color: Theme.onSurfaceVariant }
                            }
                            Text {
                                id: amountText
                                textFormat: Text.PlainText
                                anchors.verticalCenter: parent.verticalCenter
                                text: record.modelData.amount
                                font.family: Theme.titleMedium.family
                                font.pixelSize: Theme.titleMedium.pixelSize
                                font.weight: Font.Bold
                                color: "#00c194"
                            }
                        }
                    }
                }
                Text {
                    textFormat: Text.PlainText
                    visible: invite.recordsShown === "list"
                    text: invite.recordCount
                    font: Theme.bodySmall
                    color: Theme.onSurfaceVariant
                }
                Column {
                    visible: invite.recordsShown === "empty"
                    width: parent.width
                    topPadding: 80
                    spacing: 10
                    Icon { anchors.horizontalCenter: parent.horizontalCenter; name: "receipt_long"; size: 44; color: Theme.onSurfaceVariant }
                    Text {
                        anchors.horizontalCenter: parent.horizontalCenter
                        text: L10n.hostedNoCommissionRecords
                        font: Theme.bodyLarge
                        color: Theme.onSurfaceVariant
                    }
                    TextButton {
                        anchors.horizontalCenter: parent.horizontalCenter
                        iconName: "refresh"
                        text: L10n.update
                        onClicked: invite.refreshRecords()
                    }
                    Row {
                        spacing: 6
                        topPadding: 40
                        Icon { name: "toll"; size: 18; color: Theme.onSurfaceVariant }
                        Text { textFormat: Text.PlainText; text: invite.recordCount; font: Theme.bodySmall; color: Theme.onSurfaceVariant }
                    }
                }
            }
        }
    }
}
