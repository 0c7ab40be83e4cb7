import QtQuick
import Lumeri.Account

AccountScene {
    dialog: true
    screen: PaymentDialog {
        tradeNo: "2026121514050012345678"
        planName: "Premium 200 GB"
        periodLabel: "Yearly"
        methodName: "Card payment"
        // 64-bit whole cents take a number from a script, not from a literal.
        Component.onCompleted: {
            totalAmount = 23900;
            methodId = 2;
            fee = 628;
        }
    }
}
