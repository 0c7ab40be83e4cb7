import QtQuick
import Lumeri.Account

AccountScene {
    screen: HostedInviteView {
        Component.onCompleted: view.setTab(2)
    }
}
