import QtQuick
import Lumeri.Account

AccountScene {
    screen: HostedNewTicketView {
        tickets: HostedTicketsState {}
        level: 1
    }
}
