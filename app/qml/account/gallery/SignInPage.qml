import QtQuick
import Lumeri.Account

AccountScene {
    scenario: "signedOut"
    screen: AccountView {}
}
