import QtQuick
import Lumeri.Account

AccountScene {
    scenario: "orlest"
    screen: OrlestConsentView {}
}
