import QtQuick
import Lumeri.Account

AccountScene {
    scenario: "loginFailed"
    screen: AccountView {
        Component.onCompleted: {
            view.email = "alex.morgan@example.com"
            view.password = "not my password"
            view.submit()
        }
    }
}
