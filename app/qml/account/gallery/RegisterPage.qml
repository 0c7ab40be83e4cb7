import QtQuick
import Lumeri.Account

AccountScene {
    scenario: "signedOut"
    screen: AccountView {
        Component.onCompleted: {
            view.toRegister()
            view.email = "new.user@example.com"
            view.password = "short"
            view.confirmPassword = "shorter"
            view.validate()
        }
    }
}
