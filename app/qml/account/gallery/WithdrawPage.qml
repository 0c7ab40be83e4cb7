import QtQuick
import Lumeri.Account

AccountScene {
    dialog: true
    screen: WithdrawCommissionDialog {
        methods: ["支付宝", "USDT"]
        error: "Enter a withdrawal account"
    }
}
