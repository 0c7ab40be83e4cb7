pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Controls
import Lumeri.Kit
import Lumeri.Account

// The order history: search by order number or plan name, the orders as cards (or as a table
// when embedded at 900 wide and more), and their count. As a page it has the mobile header. The
// list makes only the orders in view.
Item {
    id: root

    property bool embedded: false

    OrdersViewState { id: orders }
    readonly property alias view: orders
    Component.onCompleted: Qt.callLater(orders.refresh)

    // One-row Repeaters rather than Loaders here: this file's components read its ids, so they
    // are bound to it, and Qt 6.4's Loader refuses bound components.
    Repeater {
        model: root.embedded ? 0 : 1
        MobileGlassBackground { anchors.fill: parent }
    }

    Column {
        id: frame
        anchors.fill: parent
        spacing: 10

        MobilePageHeader {
            visible: !root.embedded
            width: parent.width
            title: L10n.hostedDesktopOrderRecords
            showBack: Navigator.canPop(root)
            onBack: Navigator.maybePop(root)
            MobileSquareIconButton {
                objectName: "hosted-orders-refresh"
                iconName: "refresh"
                iconSize: orders.loading ? 0 : 24
                toolTip: L10n.update
                enabled: !orders.loading
                onClicked: orders.refresh()
                CommonCircleLoading {
                    anchors.centerIn: parent
                    width: 20
                    height: 20
                    visible: orders.loading
                }
            }
        }

        MobileGlassCard {
            id: search
            x: 16
            width: parent.width - 32
            padding: 4
            Row {
                width: parent.width
                Item {
                    id: searchIcon
                    width: 40
                    height: searchField.height
                    Icon {
                        anchors.centerIn: parent
                        name: "search"
                        color: Theme.onSurfaceVariant
                    }
                }
                TextField {
                    id: searchField
                    objectName: "hosted-orders-search"
                    Accessible.name: placeholderText
                    width: parent.width - searchIcon.width - (clear.visible ? clear.width : 0)
                    placeholderText: L10n.hostedSearchOrders
                    background: null
                    leftPadding: 0
                    topPadding: 12
                    bottomPadding: 12
                    verticalAlignment: TextInput.AlignVCenter
                    text: orders.query
                    onTextEdited: orders.query = text
                }
                IconButton {
                    id: clear
                    anchors.verticalCenter: parent.verticalCenter
                    objectName: "hosted-orders-clear-search"
                    visible: searchField.text.length > 0
                    iconName: "close"
                    toolTip: L10n.delete
                    onClicked: orders.query = ""
                }
            }
        }

        Item {
            id: area
            width: parent.width
            height: frame.height - y - footer.height - frame.spacing
            readonly property bool table: orders.usesTable(root.embedded, width)

            CommonCircleLoading {
                anchors.centerIn: parent
                visible: orders.shown === "loading"
            }
            Flickable {
                anchors.fill: parent
                visible: ["error", "empty", "noResults"].includes(orders.shown)
                contentHeight: Math.max(260, height - 28)
                boundsBehavior: Flickable.DragOverBounds
                onDragEnded: if (contentY < -72) orders.refresh()
                Column {
                    objectName: orders.shown === "error" ? "hosted-orders-error"
                              : orders.shown === "empty" ? "hosted-orders-empty" : "hosted-orders-no-results"
                    anchors.centerIn: parent
                    width: Math.min(parent.width - 40, 380)
                    spacing: 10
                    Icon {
                        anchors.horizontalCenter: parent.horizontalCenter
                        name: orders.shown === "error" ? "cloud_off"
                            : orders.shown === "empty" ? "receipt_long" : "search_off"
                        size: 44
                        color: Theme.onSurfaceVariant
                    }
                    Text {
                        textFormat: Text.PlainText
                        width: parent.width
                        horizontalAlignment: Text.AlignHCenter
                        text: orders.shown === "error" ? L10n.hostedOrdersLoadFailed
                            : orders.shown === "empty" ? L10n.hostedNoOrders : L10n.hostedNoMatchingOrders
                        font: Theme.titleMedium
                        color: Theme.onSurface
                    }
                    Text {
                        width: parent.width
                        horizontalAlignment: Text.AlignHCenter
                        wrapMode: Text.Wrap
                        textFormat: Text.PlainText
                        text: orders.shown === "error" ? orders.error
                            : orders.shown === "empty" ? L10n.hostedNoOrdersYet
                            : (orders.error.length > 0 ? orders.error : L10n.hostedTryAnotherOrderSearch)
                        font: Theme.bodyMedium
                        color: Theme.onSurfaceVariant
                    }
                    FilledButton {
                        objectName: "hosted-orders-retry"
                        visible: orders.shown === "error"
                        anchors.horizontalCenter: parent.horizontalCenter
                        iconName: "refresh"
                        text: L10n.update
                        enabled: !orders.loading
                        onClicked: orders.refresh()
                    }
                }
            }
            // The warning of a failed reload and the table's head stand above the orders; only
            // the orders in view are made, since the history may be long.
            Item {
                anchors.fill: parent
                visible: orders.shown === "list"
                MobileGlassCard {
                    id: staleWarning
                    objectName: "hosted-orders-stale-warning"
                    visible: orders.error.length > 0
                    x: 16
                    width: parent.width - 32
                    padding: 12
                    Row {
                        width: parent.width
                        spacing: 8
                        Icon { name: "cloud_off"; size: 20; color: Theme.error }
                        Text {
                            width: parent.width - 28
                            text: orders.error
                            textFormat: Text.PlainText
                            wrapMode: Text.Wrap
                            maximumLineCount: 2
                            elide: Text.ElideRight
                            font: Theme.bodyMedium
                            color: Theme.onSurface
                        }
                    }
                }
                Item {
                    id: tableHead
                    objectName: "hosted-orders-table-header"
                    visible: area.table
                    x: 16
                    y: staleWarning.visible ? staleWarning.height + 10 : 0
                    width: list.width - 32
                    height: 44
                    CornerRectangle {
                        anchors.fill: parent
                        topRadius: 24
                        openBottom: true
                        color: Theme.dark ? Theme.alpha("white", 0.08) : Theme.alpha("white", 0.54)
                        borderColor: Theme.dark ? Theme.alpha("white", 0.14) : Theme.alpha("white", 0.94)
                        borderWidth: 1.2
                    }
                    Row {
                        x: 16
                        height: 44
                        Repeater {
                            model: [L10n.hostedOrderNumber, L10n.hostedPlan, L10n.hostedOrderPeriod, L10n.hostedOrderAmount,
                                    L10n.hostedOrderCreatedAt, L10n.hostedOrderStatus]
                            delegate: Text {
                                textFormat: Text.PlainText
                                required property string modelData
                                required property int index
                                width: list.tableUnit * list.tableWeights[index]
                                height: 44
                                verticalAlignment: Text.AlignVCenter
                                text: modelData
                                font: Theme.labelLarge
                                color: Theme.onSurfaceVariant
                            }
                        }
                    }
                }
                ListView {
                    id: list
                    objectName: area.table ? "hosted-orders-table" : "hosted-orders-cards"
                    width: parent.width
                    // The table's head sits right on its rows.
                    y: tableHead.y + (tableHead.visible ? tableHead.height : 0)
                    height: parent.height - y
                    readonly property real tableUnit: (width - 64) / 14
                    readonly property var tableWeights: [3, 3, 2, 2, 2, 2]
                    clip: true
                    spacing: area.table ? 0 : 10
                    bottomMargin: 24
                    boundsBehavior: Flickable.DragOverBounds
                    onDragEnded: if (contentY < originY - 72) orders.refresh()
                    model: orders.model
                    delegate: area.table ? tableRow : orderCard
                }
            }
        }

        Row {
            id: footer
            objectName: "hosted-orders-record-count"
            x: 20
            height: 32
            spacing: 6
            Icon { anchors.verticalCenter: parent.verticalCenter; name: "receipt_long"; size: 18; color: Theme.onSurfaceVariant }
            Text {
                textFormat: Text.PlainText
                anchors.verticalCenter: parent.verticalCenter
                text: (L10n.localeName, L10n.hostedOrderRecordCount(orders.visibleCount))
                font: Theme.bodyMedium
                color: Theme.onSurfaceVariant
            }
        }
    }

    Component {
        id: orderCard
        MobileGlassCard {
            id: card
            required property string tradeNo
            required property string shortTradeNo
            required property double createdAt
            required property string plan
            required property string period
            required property string amount
            required property string date
            required property string badge
            required property string badgeTone
            required property color badgeColor
            required property real badgeOpacity
            required property color badgeBackground
            required property real badgeBackgroundOpacity
            objectName: "hosted-order-" + tradeNo + "-" + createdAt
            x: 16
            width: list.width - 32
            padding: 14
            Column {
                width: parent.width
                spacing: 10
                Row {
                    width: parent.width
                    spacing: 8
                    Icon { anchors.verticalCenter: parent.verticalCenter; name: "receipt"; size: 20; color: Theme.primary }
                    Text {
                        objectName: "hosted-order-number-" + card.tradeNo
                        anchors.verticalCenter: parent.verticalCenter
                        width: parent.width - 36 - statusBadge.width
                        text: card.shortTradeNo
                        textFormat: Text.PlainText
                        elide: Text.ElideRight
                        HoverHandler { id: numberHover }
                        PlainToolTip {
                            visible: numberHover.hovered
                            text: card.tradeNo
                            delay: 300
                        }
                        font.family: Theme.titleSmall.family
                        font.pixelSize: Theme.titleSmall.pixelSize
                        font.weight: Font.ExtraBold
                        color: Theme.primary
                    }
                    OrderBadge {
                        id: statusBadge
                        label: card.badge
                        tone: card.badgeTone
                        fixedColor: card.badgeColor
                        toneOpacity: card.badgeOpacity
                        fixedBackground: card.badgeBackground
                        backgroundOpacity: card.badgeBackgroundOpacity
                    }
                }
                Row {
                    width: parent.width
                    spacing: 8
                    Icon { anchors.verticalCenter: parent.verticalCenter; name: "inventory_2"; size: 20; color: Theme.onSurfaceVariant }
                    Text {
                        objectName: "hosted-order-plan-" + card.tradeNo
                        anchors.verticalCenter: parent.verticalCenter
                        width: parent.width - 36 - pill.width - amount.width - 16
                        text: card.plan
                        textFormat: Text.PlainText
                        wrapMode: Text.Wrap
                        maximumLineCount: 2
                        elide: Text.ElideRight
                        font: Theme.bodyMedium
                        color: Theme.onSurface
                    }
                    Rectangle {
                        id: pill
                        anchors.verticalCenter: parent.verticalCenter
                        width: periodText.implicitWidth + 16
                        height: 22
                        radius: 11
                        color: Theme.secondaryContainer
                        Text {
                            id: periodText
                            anchors.centerIn: parent
                            text: card.period
                            textFormat: Text.PlainText
                            font: Theme.labelSmall
                            color: Theme.onSecondaryContainer
                        }
                    }
                    Text {
                        id: amount
                        textFormat: Text.PlainText
                        objectName: "hosted-order-amount-" + card.tradeNo
                        anchors.verticalCenter: parent.verticalCenter
                        text: card.amount
                        font.family: Theme.titleMedium.family
                        font.pixelSize: Theme.titleMedium.pixelSize
                        font.weight: Font.Black
                        color: Theme.onSurface
                    }
                }
                Row {
                    width: parent.width
                    spacing: 8
                    Icon { anchors.verticalCenter: parent.verticalCenter; name: "schedule"; size: 18; color: Theme.onSurfaceVariant }
                    Text {
                        textFormat: Text.PlainText
                        objectName: "hosted-order-date-" + card.tradeNo
                        anchors.verticalCenter: parent.verticalCenter
                        width: parent.width - 34 - copy.width
                        text: card.date
                        font: Theme.bodySmall
                        color: Theme.onSurfaceVariant
                    }
                    TextButton {
                        id: copy
                        objectName: "hosted-order-copy-" + card.tradeNo
                        iconName: "content_copy"
                        text: L10n.hostedCopyOrderNumberHint
                        enabled: card.tradeNo.length > 0
                        onClicked: orders.copyOrderNumber(card.tradeNo)
                    }
                }
            }
        }
    }

    Component {
        id: tableRow
        Item {
            id: row
            required property string tradeNo
            required property string shortTradeNo
            required property double createdAt
            required property string plan
            required property string period
            required property string amount
            required property string date
            required property string badge
            required property string badgeTone
            required property color badgeColor
            required property real badgeOpacity
            required property color badgeBackground
            required property real badgeBackgroundOpacity
            objectName: "hosted-order-" + tradeNo + "-" + createdAt
            // A press copies the order number.
            Accessible.role: Accessible.ListItem
            Accessible.name: tradeNo
            Accessible.onPressAction: orders.copyOrderNumber(tradeNo)
            required property int index
            x: 16
            width: list.width - 32
            height: 52
            readonly property real unit: list.tableUnit
            // The table's card, a slice a row, its foot rounded.
            CornerRectangle {
                anchors.fill: parent
                bottomRadius: row.index === list.count - 1 ? 24 : 0
                openTop: true
                color: Theme.dark ? Theme.alpha("white", 0.08) : Theme.alpha("white", 0.54)
                borderColor: Theme.dark ? Theme.alpha("white", 0.14) : Theme.alpha("white", 0.94)
                borderWidth: 1.2
            }
            Rectangle { x: 16; width: parent.width - 32; height: 1; color: Theme.alpha(Theme.outlineVariant, 0.6) }
            TapHandler { onTapped: orders.copyOrderNumber(row.tradeNo) }
            Row {
                x: 16
                height: parent.height
                Text {
                    textFormat: Text.PlainText
                    width: row.unit * 3; anchors.verticalCenter: parent.verticalCenter
                    text: row.shortTradeNo; elide: Text.ElideRight
                    font.family: Theme.bodyMedium.family; font.pixelSize: Theme.bodyMedium.pixelSize
                    font.weight: Font.Bold; color: Theme.primary
                }
                Text {
                    width: row.unit * 3; anchors.verticalCenter: parent.verticalCenter
                    text: row.plan; textFormat: Text.PlainText; elide: Text.ElideRight
                    font: Theme.bodyMedium; color: Theme.onSurface
                }
                Text {
                    width: row.unit * 2; anchors.verticalCenter: parent.verticalCenter
                    text: row.period; textFormat: Text.PlainText; elide: Text.ElideRight
                    font: Theme.bodyMedium; color: Theme.onSurface
                }
                Text {
                    textFormat: Text.PlainText
                    width: row.unit * 2; anchors.verticalCenter: parent.verticalCenter
                    text: row.amount; elide: Text.ElideRight
                    font.family: Theme.bodyMedium.family; font.pixelSize: Theme.bodyMedium.pixelSize
                    font.weight: Font.ExtraBold; color: Theme.onSurface
                }
                Text {
                    textFormat: Text.PlainText
                    width: row.unit * 2; anchors.verticalCenter: parent.verticalCenter
                    text: row.date; elide: Text.ElideRight
                    font: Theme.bodyMedium; color: Theme.onSurfaceVariant
                }
                Item {
                    width: row.unit * 2; height: parent.height
                    OrderBadge {
                        anchors.verticalCenter: parent.verticalCenter
                        label: row.badge
                        tone: row.badgeTone
                        fixedColor: row.badgeColor
                        toneOpacity: row.badgeOpacity
                        fixedBackground: row.badgeBackground
                        backgroundOpacity: row.badgeBackgroundOpacity
                    }
                }
            }
        }
    }
}
