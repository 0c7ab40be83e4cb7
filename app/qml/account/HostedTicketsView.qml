pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Controls
import Lumeri.Kit
import Lumeri.Account

// The signed-in user's support tickets with their status and priority, newest as the panel
// sends them, and the button that opens the new-ticket form.
Item {
    id: root
    objectName: "hostedTicketsView"

    HostedTicketsState { id: tickets }
    readonly property alias view: tickets
    Component.onCompleted: Qt.callLater(tickets.refresh)

    function openNewTicket() {
        Navigator.push(root, newTicketPage, {}).then(result => {
            if (result === true && root.visible)
                snack.show(L10n.hostedTicketSubmitted)
        })
    }

    Component {
        id: newTicketPage
        HostedNewTicketView { tickets: root.view }
    }

    MobileGlassBackground { anchors.fill: parent }

    Column {
        id: frame
        anchors.fill: parent
        spacing: 12

        MobilePageHeader {
            width: parent.width
            title: L10n.hostedTicketSupport
            showBack: Navigator.canPop(root)
            onBack: Navigator.maybePop(root)
            MobileSquareIconButton {
                objectName: "hosted-tickets-refresh"
                iconName: "refresh"
                toolTip: L10n.update
                enabled: !tickets.busy
                onClicked: tickets.refresh()
            }
        }

        FilledButton {
            objectName: "hosted-ticket-new"
            width: Math.min(parent.width, 792) - 32
            x: (parent.width - width) / 2
            height: 50
            iconName: "add"
            text: L10n.hostedSubmitNewTicket
            enabled: !tickets.busy
            onClicked: root.openNewTicket()
        }

        HostedListBody {
            width: parent.width
            height: frame.height - y
            keyPrefix: "hosted-tickets"
            shown: tickets.shown
            errorText: tickets.error
            model: tickets.model
            emptyIcon: "inbox"
            emptyTitle: L10n.hostedNoTickets
            emptyHint: L10n.hostedNoTicketsHint
            emptyActionText: L10n.hostedSubmitNewTicket
            onRefreshRequested: tickets.refresh()
            onEmptyAction: root.openNewTicket()
            delegate: MobileGlassCard {
                id: card
                required property string ticketId
                required property string subject
                required property string details
                required property string statusKind
                required property string statusLabel
                objectName: "hosted-ticket-" + ticketId
                x: 16
                width: ListView.view.width - 32
                padding: 16
                readonly property color statusColor: statusKind === "closed"
                    ? Theme.onSurfaceVariant
                    : statusKind === "replied" ? "#00C194" : Theme.primary
                Row {
                    width: parent.width
                    spacing: 12
                    Column {
                        width: parent.width - chip.width - 12
                        spacing: 6
                        Text {
                            width: parent.width
                            wrapMode: Text.Wrap
                            maximumLineCount: 2
                            elide: Text.ElideRight
                            textFormat: Text.PlainText
                            text: card.subject
                            font: Theme.toBold(Theme.titleSmall)
                            color: Theme.onSurface
                        }
                        Text {
                            width: parent.width
                            elide: Text.ElideRight
                            textFormat: Text.PlainText
                            text: card.details
                            font: Theme.bodySmall
                            color: Theme.onSurfaceVariant
                        }
                    }
                    Rectangle {
                        id: chip
                        objectName: "hosted-ticket-status-" + card.ticketId
                        anchors.verticalCenter: parent.verticalCenter
                        width: statusText.implicitWidth + 20
                        height: statusText.implicitHeight + 8
                        radius: height / 2
                        color: Theme.alpha(card.statusColor, 0.12)
                        Text {
                            id: statusText
                            textFormat: Text.PlainText
                            anchors.centerIn: parent
                            text: card.statusLabel
                            font: Theme.toBold(Theme.labelMedium)
                            color: card.statusColor
                        }
                    }
                }
            }
        }
    }

    SnackBarHost {
        id: snack
        anchors.fill: parent
    }
}
