import QtQuick
import Lumeri.Account

AccountScene {
    screen: HostedOrdersView { embedded: true }
}
