pragma ComponentBehavior: Bound

import QtQuick
import QtQuick.Controls.Material
import Lumeri.Kit
import Lumeri.Shell
import Lumeri.State

// The account section: who is signed in and the balance, the order bar (invite, buy or renew,
// sign out) and the order history below it when its module is built.
Item {
    id: page
    objectName: "desktopAccountPage"

    property DesktopShell shell
    readonly property var plan: shell ? shell.plan : ({})
    readonly property bool wide: width - 48 >= 760

    Column {
        id: column
        x: 24
        y: 22
        width: page.width - 48
        spacing: 14

        Flow {
            width: parent.width
            spacing: 14
            SummaryCard {
                objectName: "desktopAccountEmail"
                icon: "person"
                label: L10n.hostedDesktopLoginAccount
                value: page.plan.email || "--"
                caption: page.plan.accountCaption || ""
            }
            SummaryCard {
                objectName: "desktopAccountBalance"
                icon: "account_balance_wallet"
                label: L10n.hostedDesktopAccountBalance
                value: page.plan.balance || ""
                caption: L10n.hostedBalanceForPlans
            }
        }
        Item {
            objectName: "desktopOrdersBar"
            width: parent.width
            height: page.wide ? Math.max(ordersTitle.height, buttons.height)
                              : ordersTitle.height + 6 + buttons.height
            // The title heads the order history, shown only where its module is built.
            Text {
                id: ordersTitle
                visible: Pages.has("orders")
                anchors.verticalCenter: page.wide ? parent.verticalCenter : undefined
                text: L10n.hostedDesktopOrderRecords
                font: Theme.toBold(Theme.titleMedium)
                color: Theme.onSurface
            }
            Flow {
                id: buttons
                objectName: "desktopOrdersButtons"
                anchors.right: parent.right
                y: page.wide ? (parent.height - height) / 2 : ordersTitle.height + 6
                width: page.wide ? implicitWidth : parent.width
                layoutDirection: Qt.RightToLeft
                spacing: 8
                // Right to left: the first written is the rightmost.
                TextButton {
                    objectName: "desktopSignOut"
                    text: L10n.hostedLogout
                    Material.foreground: Theme.error
                    onClicked: page.shell.signOut()
                }
                FilledButton {
                    objectName: "desktopBuyRenew"
                    visible: Pages.has("store")
                    text: L10n.hostedDesktopPurchaseRenew
                    onClicked: page.shell.selectSection("store")
                }
                OutlinedButton {
                    objectName: "desktopInvite"
                    visible: Pages.has("invite")
                    text: L10n.hostedInviteFriends
                    onClicked: Navigator.push(page, Pages.url("invite"))
                }
            }
        }
    }
    // The order history in its embedded form: its body alone, with the table when wide enough.
    GuardedLoader {
        objectName: "desktopOrders"
        x: 24
        y: column.y + column.height + 8
        width: page.width - 48
        height: page.height - y
        Component.onCompleted: if (Pages.has("orders")) setSource(Pages.url("orders"), {embedded: true})
    }

    component SummaryCard: DesktopSurface {
        id: card
        property string icon
        property string label
        property string value
        property string caption
        width: (column.width - 14) / 2
        padding: 17
        height: implicitHeight
        Row {
            width: parent.width
            spacing: 12
            Rectangle {
                width: 42
                height: 42
                radius: 12
                color: Theme.alpha(Theme.primaryContainer, 0.7)
                Icon { anchors.centerIn: parent; name: card.icon; size: 22; color: Theme.primary }
            }
            Column {
                width: parent.width - 54
                spacing: 3
                Text {
                    textFormat: Text.PlainText
                    text: card.label
                    font: Theme.bodySmall
                    color: Theme.onSurfaceVariant
                }
                TooltipText {
                    textFormat: Text.PlainText
                    width: parent.width
                    text: card.value
                    font: Theme.toBold(Theme.titleMedium)
                    color: Theme.onSurface
                }
                TooltipText {
                    textFormat: Text.PlainText
                    width: parent.width
                    text: card.caption
                    font.pointSize: 9
                    color: Theme.onSurfaceVariant
                }
            }
        }
    }
}
