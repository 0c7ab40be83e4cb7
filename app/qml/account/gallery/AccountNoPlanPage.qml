import QtQuick
import Lumeri.Account

AccountScene {
    scenario: "noPlan"
    screen: AccountView {}
}
