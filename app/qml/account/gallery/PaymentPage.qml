import QtQuick
import Lumeri.Account

AccountScene {
    dialog: true
    screen: PaymentDialog {
        tradeNo: "2026121514050012345678"
        totalAmount: 23900
        planName: "Premium 200 GB"
        periodLabel: "Yearly"
        methodId: 2
        methodName: "Card payment"
        fee: 628
    }
}
