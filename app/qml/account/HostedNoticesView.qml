import QtQuick
import QtQuick.Controls
import Lumeri.Kit
import Lumeri.Account

// The panel's announcements: one card each, opening the full text; a failed reload while
// announcements are listed keeps them under a warning row.
Item {
    id: root
    objectName: "hostedNoticesView"

    HostedNoticesState { id: notices }
    readonly property alias view: notices
    Component.onCompleted: Qt.callLater(notices.refresh)

    // The notice as it is when opened.
    function openNotice(card) {
        Navigator.push(root, detailPage, {title: card.title, time: card.time, tags: card.tags,
                                          imageUrl: card.imageUrl, body: card.body})
    }

    Component {
        id: detailPage
        HostedNoticeDetailView {}
    }

    MobileGlassBackground { anchors.fill: parent }

    Column {
        id: frame
        anchors.fill: parent
        spacing: 8

        MobilePageHeader {
            width: parent.width
            title: L10n.hostedNoticeCenter
            showBack: Navigator.canPop(root)
            onBack: Navigator.maybePop(root)
            MobileSquareIconButton {
                objectName: "hosted-notices-refresh"
                iconName: notices.busy ? "" : "refresh"
                toolTip: L10n.update
                enabled: !notices.busy
                onClicked: notices.refresh()
                CommonCircleLoading {
                    anchors.centerIn: parent
                    width: 20
                    height: 20
                    visible: notices.busy
                }
            }
        }

        HostedListBody {
            width: parent.width
            height: frame.height - y
            keyPrefix: "hosted-notices"
            shown: notices.shown
            errorText: notices.error
            model: notices.model
            emptyIcon: "notifications"
            emptyTitle: L10n.hostedNoNotices
            emptyHint: L10n.hostedNoNoticesHint
            onRefreshRequested: notices.refresh()
            header: Item {
                width: Math.min(root.width, 792)
                height: warning.visible ? warning.height + 12 : 0
                MobileGlassCard {
                    id: warning
                    objectName: "hosted-notices-stale-warning"
                    visible: notices.staleWarning.length > 0
                    x: 16
                    width: parent.width - 32
                    padding: 14
                    Row {
                        width: parent.width
                        spacing: 10
                        Icon {
                            anchors.verticalCenter: parent.verticalCenter
                            name: "cloud_off"
                            size: 22
                            color: Theme.error
                        }
                        Text {
                            anchors.verticalCenter: parent.verticalCenter
                            width: parent.width - 32
                            wrapMode: Text.Wrap
                            maximumLineCount: 2
                            elide: Text.ElideRight
                            textFormat: Text.PlainText
                            text: notices.staleWarning
                            font: Theme.bodyMedium
                            color: Theme.onSurface
                        }
                    }
                }
            }
            delegate: MobileGlassCard {
                id: card
                required property string noticeId
                required property string title
                required property string summary
                required property string time
                required property string body
                required property string imageUrl
                required property list<string> tags
                objectName: "hosted-notice-" + noticeId
                x: 16
                width: ListView.view.width - 32
                padding: 14
                tappable: true
                onTapped: root.openNotice(card)
                Row {
                    width: parent.width
                    spacing: 12
                    Rectangle {
                        anchors.verticalCenter: parent.verticalCenter
                        width: 46
                        height: 46
                        radius: 14
                        color: Theme.alpha(Theme.primary, 0.1)
                        Icon {
                            anchors.centerIn: parent
                            name: "campaign"
                            color: Theme.primary
                        }
                    }
                    Column {
                        anchors.verticalCenter: parent.verticalCenter
                        width: parent.width - 46 - 24 - 24
                        spacing: 4
                        Text {
                            width: parent.width
                            wrapMode: Text.Wrap
                            maximumLineCount: 2
                            elide: Text.ElideRight
                            textFormat: Text.PlainText
                            text: card.title
                            font: Theme.toBold(Theme.titleSmall)
                            color: Theme.onSurface
                        }
                        Text {
                            width: parent.width
                            visible: text.length > 0
                            wrapMode: Text.Wrap
                            maximumLineCount: 2
                            elide: Text.ElideRight
                            textFormat: Text.PlainText
                            text: card.summary
                            font: Theme.bodyMedium
                            color: Theme.onSurfaceVariant
                        }
                        Text {
                            textFormat: Text.PlainText
                            width: parent.width
                            visible: text.length > 0
                            text: card.time
                            font: Theme.bodySmall
                            color: Theme.onSurfaceVariant
                        }
                    }
                    Icon {
                        anchors.verticalCenter: parent.verticalCenter
                        name: "chevron_right"
                        color: Theme.onSurfaceVariant
                    }
                }
            }
        }
    }
}
