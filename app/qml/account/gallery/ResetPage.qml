import QtQuick
import Lumeri.Account

AccountScene {
    scenario: "signedOut"
    screen: AccountView {
        Component.onCompleted: {
            view.email = "alex.morgan@example.com"
            view.toReset()
        }
    }
}
