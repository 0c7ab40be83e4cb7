import QtQuick
import Lumeri.Kit
import Lumeri.Account

AccountScene {
    dialog: true
    screen: WithdrawCommissionDialog {
        methods: ["支付宝", "USDT"]
        error: L10n.hostedWithdrawAccountRequired
    }
}
