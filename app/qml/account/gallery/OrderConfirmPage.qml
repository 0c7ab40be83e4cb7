import QtQuick
import Lumeri.Account

AccountScene {
    dialog: true
    screen: OrderConfirmDialog {
        title: "存在未完成订单"
        message: "购买前需要先取消上一笔待支付订单，是否继续？"
        confirmText: "取消旧订单"
    }
}
