import QtQuick
import Lumeri.Account

AccountScene {
    scenario: "active"
    screen: AccountView {}
}
