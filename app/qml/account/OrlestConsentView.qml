import QtQuick
import QtQuick.Controls
import Lumeri.Kit
import Lumeri.Account

// The data-collection notice: what the client collects in each of its services, its promise,
// and the buttons that give or withdraw consent (either closes the page).
Item {
    id: root
    objectName: "orlestConsentView"

    OrlestIdentifierState {
        id: identifier
        onConsentSettled: Navigator.pop(root)
    }
    readonly property alias view: identifier

    readonly property var sections: [
        {title: "VPN 服务数据", scope: "仅本地", icon: "lock",
         items: ["浏览记录、访问的域名与 DNS 查询内容", "连接日志与连接时长", "上下行流量统计与用量",
                 "节点列表、测速结果与当前所选节点"],
         note: "以上数据保存在您的设备本地，服务端不接收、不记录，也不会上传这些内容。"},
        {title: "识别码服务", scope: "仅识别码模式", icon: "key",
         items: ["识别码与设备 UID", "识别码对应的站点名称与接口地址", "App 版本、语言偏好、系统平台与版本",
                 "连接服务器时产生的 IP 地址"],
         note: "用于校验识别码是否有效、统计同一识别码下的在线设备数量，并为您匹配对应站点信息；不用作身份或上网行为分析。"},
        {title: "账号", scope: "仅登录账号后", icon: "account_circle",
         items: ["邮箱、密码、邮箱验证码、邀请码", "账号令牌（登录后用于同步）", "节点配置（由站点接口返回）"],
         note: "用于账号注册登录、身份验证、节点配置获取以及版本更新检查。密码在传输过程中经过加密处理。"},
        {title: "在线客服", scope: "主动打开后", icon: "support_agent",
         items: ["客服会话所需的账号邮箱与套餐状态", "客户端品牌与版本信息"],
         note: "仅在您主动打开在线客服并发送会话时使用，不打开客服不会产生客服请求。"}
    ]

    MobileGlassBackground { anchors.fill: parent }

    Column {
        id: frame
        anchors.fill: parent
        spacing: 8

        MobilePageHeader {
            width: parent.width
            title: "数据收集告知与同意"
            showBack: Navigator.canPop(root)
            onBack: Navigator.maybePop(root)
        }

        Flickable {
            width: parent.width
            height: frame.height - y
            contentHeight: list.height + 40
            clip: true
            boundsBehavior: Flickable.StopAtBounds
            ScrollBar.vertical: CommonScrollBar {}

            Column {
                id: list
                y: 8
                x: (parent.width - width) / 2
                width: Math.min(parent.width - 32, 640)
                spacing: 14

                Text {
                    width: parent.width
                    wrapMode: Text.Wrap
                    text: "为提供账号、推送与 VPN 服务，本应用会收集以下信息。只有在您明确同意后，我们才会上传必要数据。"
                    font: Theme.bodyMedium
                    color: Theme.onSurface
                    lineHeight: 1.4
                }

                Repeater {
                    model: root.sections
                    MobileGlassCard {
                        id: section
                        required property var modelData
                        width: list.width
                        padding: 16
                        Column {
                            width: parent.width
                            spacing: 10
                            Row {
                                width: parent.width
                                spacing: 10
                                Rectangle {
                                    anchors.verticalCenter: parent.verticalCenter
                                    width: 36
                                    height: 36
                                    radius: 18
                                    color: Theme.alpha(Theme.primary, 0.12)
                                    Icon {
                                        anchors.centerIn: parent
                                        name: section.modelData.icon
                                        size: 20
                                        color: Theme.primary
                                    }
                                }
                                Text {
                                    textFormat: Text.PlainText
                                    anchors.verticalCenter: parent.verticalCenter
                                    text: section.modelData.title
                                    font: Theme.toBold(Theme.titleSmall)
                                    color: Theme.onSurface
                                }
                                Rectangle {
                                    anchors.verticalCenter: parent.verticalCenter
                                    width: scope.implicitWidth + 14
                                    height: scope.implicitHeight + 6
                                    radius: height / 2
                                    color: Theme.alpha(Theme.primary, 0.08)
                                    Text {
                                        id: scope
                                        textFormat: Text.PlainText
                                        anchors.centerIn: parent
                                        text: section.modelData.scope
                                        font: Theme.labelSmall
                                        color: Theme.primary
                                    }
                                }
                            }
                            Repeater {
                                model: section.modelData.items
                                Text {
                                    textFormat: Text.PlainText
                                    required property string modelData
                                    width: section.availableWidth
                                    wrapMode: Text.Wrap
                                    text: "•  " + modelData
                                    font: Theme.bodyMedium
                                    color: Theme.onSurface
                                }
                            }
                            Row {
                                width: parent.width
                                spacing: 6
                                Icon {
                                    name: "info_outline"
                                    size: 16
                                    color: Theme.onSurfaceVariant
                                }
                                Text {
                                    textFormat: Text.PlainText
                                    width: parent.width - 22
                                    wrapMode: Text.Wrap
                                    text: section.modelData.note
                                    font: Theme.bodySmall
                                    color: Theme.onSurfaceVariant
                                }
                            }
                        }
                    }
                }

                MobileGlassCard {
                    width: list.width
                    padding: 16
                    Row {
                        width: parent.width
                        spacing: 10
                        Icon {
                            name: "back_hand"
                            color: Theme.primary
                        }
                        Column {
                            width: parent.width - 34
                            spacing: 4
                            Text {
                                text: "我们的承诺"
                                font: Theme.toBold(Theme.titleSmall)
                                color: Theme.onSurface
                            }
                            Text {
                                width: parent.width
                                wrapMode: Text.Wrap
                                text: "本应用不包含第三方分析、崩溃统计或广告 SDK，不收集 IDFA / IDFV 等广告标识符，不会出售、出租或与第三方共享与本服务无关的个人数据。您可以随时在本页撤回同意。"
                                font: Theme.bodySmall
                                color: Theme.onSurfaceVariant
                            }
                        }
                    }
                }

                FilledButton {
                    objectName: "orlest-consent-accept"
                    width: list.width
                    height: 58
                    text: identifier.consent ? "已同意并继续" : "同意并继续"
                    onClicked: identifier.acceptConsent()
                }
                TextButton {
                    objectName: "orlest-consent-revoke"
                    anchors.horizontalCenter: parent.horizontalCenter
                    text: "撤回同意"
                    enabled: identifier.consent
                    onClicked: identifier.revokeConsent()
                }
            }
        }
    }
}
