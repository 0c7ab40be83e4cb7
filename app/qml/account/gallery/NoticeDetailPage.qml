import QtQuick
import Lumeri.Account

AccountScene {
    screen: HostedNoticeDetailView {
        title: "春节期间客服安排"
        time: "2026/2/7 10:30"
        tags: ["公告", "客服"]
        imageUrl: ""
        body: "春节期间（2 月 8 日至 2 月 14 日）在线客服照常值班，工单回复可能稍有延迟。节点与订阅服务不受影响，如遇连接问题请先在客户端内更新订阅。"
    }
}
