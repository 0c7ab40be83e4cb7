pragma ComponentBehavior: Bound

import QtQuick
import QtQuick.Controls
import Lumeri.Kit
import Lumeri.Account

// The signed-in bodies of the account screen: the account page of a loaded account, or the
// restoring card while the account is being (or could not be) loaded. Both refresh when pulled.
Flickable {
    id: root

    required property AccountViewState view
    readonly property bool busy: view.busy
    readonly property bool restoringBody: view.body === "restoring"

    contentHeight: column.height + 40
    boundsBehavior: Flickable.DragOverBounds
    clip: true
    onDragEnded: if (contentY < -72) root.view.refresh()

    function openPage(file) {
        Navigator.push(root, Qt.resolvedUrl(file), {embedded: false})
    }

    Column {
        id: column
        x: 20
        y: 12
        width: root.width - 40
        spacing: 16

        Item {
            width: parent.width
            height: 48
            Text {
                anchors.verticalCenter: parent.verticalCenter
                text: L10n.account
                font.family: Theme.headlineMedium.family
                font.pixelSize: Theme.headlineMedium.pixelSize
                font.weight: Font.Black
                color: Theme.onSurface
            }
            MobileSquareIconButton {
                objectName: "hosted-account-refresh"
                anchors.right: parent.right
                iconName: "refresh"
                toolTip: L10n.update
                enabled: !root.busy
                onClicked: root.view.refresh()
            }
        }

        // The identity card of a loaded account.
        MobileGlassCard {
            objectName: "hosted-account-identity-card"
            visible: !root.restoringBody
            width: parent.width
            padding: 16
            Row {
                spacing: 14
                width: parent.width
                HostedLogo {
                    side: 64
                    preferredUrl: root.view.avatarUrl
                    runtimeUrl: root.view.logoUrl
                }
                Text {
                    anchors.verticalCenter: parent.verticalCenter
                    width: parent.width - 64 - 40 - 2 * parent.spacing
                    text: root.view.accountEmail
                    textFormat: Text.PlainText
                    elide: Text.ElideRight
                    font: Theme.titleMedium
                    color: Theme.onSurface
                }
                Rectangle {
                    anchors.verticalCenter: parent.verticalCenter
                    width: 32
                    height: 32
                    radius: 16
                    color: Theme.alpha(Theme.primary, 0.12)
                    Icon {
                        anchors.centerIn: parent
                        name: "keyboard_arrow_down"
                        size: 20
                        color: Theme.primary
                    }
                }
            }
        }

        // The restoring card.
        MobileGlassCard {
            objectName: "hosted-account-restoring-card"
            visible: root.restoringBody
            width: parent.width
            padding: 16
            Column {
                width: parent.width
                spacing: 14
                Row {
                    width: parent.width
                    spacing: 14
                    Rectangle {
                        width: 64
                        height: 64
                        radius: 18
                        color: Theme.primary
                        Icon {
                            anchors.centerIn: parent
                            name: "person"
                            size: 32
                            color: Theme.onPrimary
                        }
                    }
                    Column {
                        anchors.verticalCenter: parent.verticalCenter
                        width: parent.width - 64 - 40 - 2 * parent.spacing
                        spacing: 4
                        Text {
                            width: parent.width
                            visible: text.length > 0
                            text: root.view.restoringEmail
                            textFormat: Text.PlainText
                            elide: Text.ElideRight
                            font: Theme.titleMedium
                            color: Theme.onSurface
                        }
                        Text {
                            objectName: "hosted-account-restoring-status"
                            width: parent.width
                            text: root.view.restoringStatus
                            textFormat: Text.PlainText
                            wrapMode: Text.Wrap
                            font: Theme.bodyMedium
                            color: Theme.onSurfaceVariant
                        }
                    }
                    CommonCircleLoading {
                        objectName: "hosted-account-restoring-spinner"
                        anchors.verticalCenter: parent.verticalCenter
                        visible: root.view.restoring
                        width: 28
                        height: 28
                    }
                }
                TonalButton {
                    objectName: "hosted-account-retry"
                    visible: !root.view.restoring
                    width: parent.width
                    iconName: "refresh"
                    text: L10n.hostedRetry
                    onClicked: root.view.refresh()
                }
            }
        }

        // The subscription area.
        MobileGlassCard {
            objectName: "hosted-account-no-subscription"
            visible: !root.restoringBody && !root.view.subscriptionShown
            width: parent.width
            padding: 20
            Text {
                textFormat: Text.PlainText
                width: parent.width
                horizontalAlignment: Text.AlignHCenter
                text: (L10n.localeName, root.view.noSubscriptionText)
                wrapMode: Text.Wrap
                font.family: Theme.bodyLarge.family
                font.pixelSize: Theme.bodyLarge.pixelSize
                font.weight: root.view.banned ? Font.Bold : Font.Normal
                color: root.view.banned ? "#e53935" : Theme.onSurfaceVariant
            }
        }
        SubscriptionCard {
            objectName: "hosted-subscription-card"
            visible: !root.restoringBody && root.view.subscriptionShown
            width: parent.width
            view: root.view
            onRenew: root.openPage("HostedShopView.qml")
        }

        // The account menu.
        MobileGlassCard {
            objectName: "hosted-account-menu"
            width: parent.width
            padding: 0
            Column {
                width: parent.width
                Repeater {
                    model: [
                        {key: "store", icon: "storefront", title: L10n.hostedOnlineStore, page: "HostedShopView.qml"},
                        {key: "orders", icon: "receipt_long", title: L10n.hostedOrders, page: "HostedOrdersView.qml"},
                        {key: "invite", icon: "group_add", title: L10n.hostedInviteFriends, page: "HostedInviteView.qml"}
                    ]
                    delegate: Item {
                        id: menuRow
                        required property var modelData
                        required property int index
                        objectName: "hosted-account-menu-" + modelData.key
                        width: parent.width
                        height: 64
                        Accessible.role: Accessible.Button
                        Accessible.name: modelData.title
                        Accessible.onPressAction: if (enabled) root.openPage(modelData.page)
                        enabled: !root.busy
                        opacity: enabled ? 1 : 0.5
                        Rectangle {
                            visible: menuRow.index > 0
                            x: 16
                            width: parent.width - 32
                            height: 1
                            color: Theme.alpha(Theme.outlineVariant, 0.6)
                        }
                        TapHandler { onTapped: root.openPage(menuRow.modelData.page) }
                        Icon {
                            x: 18
                            anchors.verticalCenter: parent.verticalCenter
                            name: menuRow.modelData.icon
                            color: Theme.primary
                        }
                        Text {
                            textFormat: Text.PlainText
                            x: 56
                            anchors.verticalCenter: parent.verticalCenter
                            text: menuRow.modelData.title
                            font: Theme.bodyLarge
                            color: Theme.onSurface
                        }
                        Icon {
                            anchors.right: parent.right
                            anchors.rightMargin: 14
                            anchors.verticalCenter: parent.verticalCenter
                            name: "chevron_right"
                            color: Theme.onSurfaceVariant
                        }
                    }
                }
            }
        }

        // Sign-out: a red gradient on the account page, a red outline while restoring.
        Rectangle {
            id: signOut
            objectName: "hosted-account-logout"
            width: parent.width
            height: 56
            Accessible.role: Accessible.Button
            Accessible.name: L10n.hostedLogout
            Accessible.onPressAction: if (enabled) root.view.logout()
            radius: 18
            enabled: !root.busy
            opacity: enabled ? 1 : 0.5
            color: root.restoringBody ? "transparent" : "#e53935"
            border.width: root.restoringBody ? 1.5 : 0
            border.color: Theme.error
            gradient: root.restoringBody ? null : redGradient
            Gradient {
                id: redGradient
                orientation: Gradient.Horizontal
                GradientStop { position: 0; color: "#ff5f6d" }
                GradientStop { position: 1; color: "#e53935" }
            }
            Text {
                anchors.centerIn: parent
                text: L10n.hostedLogout
                font: Theme.titleSmall
                color: root.restoringBody ? Theme.error : "white"
            }
            TapHandler {
                enabled: signOut.enabled
                onTapped: root.view.logout()
            }
        }

        Text {
            objectName: "hosted-account-error"
            width: parent.width
            visible: root.view.errorText.length > 0 && (!root.restoringBody || root.view.restoring)
            text: root.view.errorText
            textFormat: Text.PlainText
            horizontalAlignment: Text.AlignHCenter
            wrapMode: Text.Wrap
            font: Theme.bodyMedium
            color: Theme.error
        }
    }
}
