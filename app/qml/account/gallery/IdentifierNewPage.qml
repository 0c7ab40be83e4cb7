import QtQuick
import Lumeri.Account

AccountScene {
    scenario: "orlestNew"
    screen: OrlestIdentifierView {}
}
