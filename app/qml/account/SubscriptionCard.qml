import QtQuick
import Lumeri.Kit
import Lumeri.Account

// The subscription of the account page: plan and expiry, the warning of an unusable account,
// what is left of the traffic, the usage and reset lines, and renewal where it helps.
MobileGlassCard {
    id: root

    required property AccountViewState view
    signal renew()

    readonly property color green: "#00c194"

    padding: 18

    Column {
        width: parent.width
        spacing: 12
        Row {
            width: parent.width
            spacing: 14
            Rectangle {
                width: 62
                height: 62
                radius: 18
                color: Theme.primary
                Icon {
                    anchors.centerIn: parent
                    name: "cloud_done"
                    size: 30
                    color: Theme.onPrimary
                }
            }
            Column {
                anchors.verticalCenter: parent.verticalCenter
                width: parent.width - 62 - parent.spacing
                spacing: 4
                Text {
                    width: parent.width
                    text: (L10n.localeName, root.view.planTitle)
                    textFormat: Text.PlainText
                    elide: Text.ElideRight
                    font.family: Theme.titleLarge.family
                    font.pixelSize: Theme.titleLarge.pixelSize
                    font.weight: Font.Black
                    color: Theme.primary
                }
                Text {
                    textFormat: Text.PlainText
                    objectName: "hosted-subscription-expiry"
                    width: parent.width
                    text: (L10n.localeName, root.view.expiryText)
                    elide: Text.ElideRight
                    font: Theme.bodyMedium
                    color: Theme.onSurfaceVariant
                }
            }
        }
        Text {
            textFormat: Text.PlainText
            objectName: "hosted-subscription-warning"
            width: parent.width
            visible: text.length > 0
            text: root.view.accessWarning
            wrapMode: Text.Wrap
            font.family: Theme.bodyLarge.family
            font.pixelSize: Theme.bodyLarge.pixelSize
            font.weight: Font.Bold
            color: "#e53935"
        }
        Row {
            width: parent.width
            spacing: 10
            Rectangle {
                anchors.verticalCenter: parent.verticalCenter
                width: parent.width - pill.width - parent.spacing
                height: 12
                radius: 6
                color: Theme.alpha(root.green, 0.16)
                Rectangle {
                    width: parent.width * root.view.remainingFraction
                    height: parent.height
                    radius: 6
                    color: root.green
                }
            }
            Rectangle {
                id: pill
                width: percent.implicitWidth + 20
                height: 26
                radius: 13
                color: Theme.alpha(root.green, 0.14)
                Text {
                    id: percent
                    textFormat: Text.PlainText
                    objectName: "hosted-subscription-percent"
                    anchors.centerIn: parent
                    text: root.view.remainingPercent + "%"
                    font: Theme.labelLarge
                    color: root.green
                }
            }
        }
        Text {
            textFormat: Text.PlainText
            objectName: "hosted-subscription-usage"
            width: parent.width
            text: (L10n.localeName, root.view.usageText)
            wrapMode: Text.Wrap
            font: Theme.bodyMedium
            color: Theme.onSurface
        }
        Text {
            textFormat: Text.PlainText
            objectName: "hosted-subscription-reset"
            width: parent.width
            text: (L10n.localeName, root.view.resetText)
            wrapMode: Text.Wrap
            font: Theme.bodyMedium
            color: "#f57c00"
        }
        FilledButton {
            objectName: "hosted-subscription-renew"
            visible: root.view.renewalOffered
            width: parent.width
            height: 48
            text: L10n.hostedRenewPlan
            enabled: !root.view.busy
            onClicked: root.renew()
        }
    }
}
