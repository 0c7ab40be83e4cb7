import QtQuick
import Lumeri.Account

AccountScene {
    scenario: "expired"
    screen: AccountView {}
}
