import QtQuick
import Lumeri.Account

AccountScene {
    scenario: "noTickets"
    screen: HostedTicketsView {}
}
