import QtQuick
import Lumeri.Account

AccountScene {
    screen: HostedShopView { embedded: true }
}
