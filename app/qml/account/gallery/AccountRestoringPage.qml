import QtQuick
import Lumeri.Account

AccountScene {
    scenario: "restoring"
    screen: AccountView {}
}
