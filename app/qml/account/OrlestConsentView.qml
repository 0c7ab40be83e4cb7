pragma ComponentBehavior: Bound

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

    readonly property var sections: (L10n.localeName, [
        {title: L10n.hostedConsentVpnData, scope: L10n.hostedConsentLocalOnly, icon: "lock",
         items: [L10n.hostedConsentVpnBrowsing, L10n.hostedConsentVpnLogs, L10n.hostedConsentVpnTraffic,
                 L10n.hostedConsentVpnNodes],
         note: L10n.hostedConsentVpnNote},
        {title: L10n.hostedConsentCodeService, scope: L10n.hostedConsentCodeModeOnly, icon: "key",
         items: [L10n.hostedConsentCodeUid, L10n.hostedConsentCodeSite, L10n.hostedConsentCodeApp,
                 L10n.hostedConsentCodeIp],
         note: L10n.hostedConsentCodeNote},
        {title: L10n.hostedConsentAccount, scope: L10n.hostedConsentAfterSignIn, icon: "account_circle",
         items: [L10n.hostedConsentAccountCredentials, L10n.hostedConsentAccountToken,
                 L10n.hostedConsentAccountNodes],
         note: L10n.hostedConsentAccountNote},
        {title: L10n.hostedConsentChat, scope: L10n.hostedConsentWhenOpened, icon: "support_agent",
         items: [L10n.hostedConsentChatAccount, L10n.hostedConsentChatClient],
         note: L10n.hostedConsentChatNote}
    ])

    MobileGlassBackground { anchors.fill: parent }

    Column {
        id: frame
        anchors.fill: parent
        spacing: 8

        MobilePageHeader {
            width: parent.width
            title: L10n.hostedConsentTitle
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
                    text: L10n.hostedConsentIntro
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
                                text: L10n.hostedConsentPromise
                                font: Theme.toBold(Theme.titleSmall)
                                color: Theme.onSurface
                            }
                            Text {
                                width: parent.width
                                wrapMode: Text.Wrap
                                text: L10n.hostedConsentPromiseText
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
                    text: identifier.consent ? L10n.hostedConsentAccepted : L10n.hostedConsentAccept
                    onClicked: identifier.acceptConsent()
                }
                TextButton {
                    objectName: "orlest-consent-revoke"
                    anchors.horizontalCenter: parent.horizontalCenter
                    text: L10n.hostedConsentRevoke
                    enabled: identifier.consent
                    onClicked: identifier.revokeConsent()
                }
            }
        }
    }
}
