import QtQuick
import Lumeri.Account

AccountScene {
    dialog: true
    screen: TransferAmountDialog {
        currencySymbol: "¥"
        available: 15430
    }
}
