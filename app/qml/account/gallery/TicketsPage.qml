import QtQuick
import Lumeri.Account

AccountScene {
    screen: HostedTicketsView {}
}
