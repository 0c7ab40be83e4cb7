pragma ComponentBehavior: Bound

import QtQuick
import Lumeri.Kit
import Lumeri.Account

// The payment of a new order: what is paid, the checkout that opens the payment page, and the
// status checks until the panel reports the order completed (the dialog then closes with true).
OrderDialogFrame {
    id: dialog
    objectName: "hosted-payment-dialog-surface"

    property alias tradeNo: payment.tradeNo
    property alias totalAmount: payment.totalAmount
    property alias planName: payment.planName
    property alias periodLabel: payment.periodLabel
    property alias methodId: payment.methodId
    property alias methodName: payment.methodName
    property alias fee: payment.fee
    readonly property alias payment: payment

    PaymentDialogState {
        id: payment
        onFinished: completed => dialog.close(completed)
    }
    Component.onDestruction: payment.stop()

    Row {
        width: parent.width
        spacing: 12
        Rectangle {
            width: 44
            height: 44
            radius: 14
            color: Theme.alpha(Theme.primary, 0.12)
            Icon {
                anchors.centerIn: parent
                name: "receipt_long"
                color: Theme.primary
            }
        }
        Column {
            width: parent.width - 44 - amountColumn.width - 2 * parent.spacing
            anchors.verticalCenter: parent.verticalCenter
            spacing: 2
            Text {
                text: L10n.hostedConfirmOrder
                font: Theme.titleMedium
                color: Theme.onSurface
            }
            Text {
                width: parent.width
                text: (payment.planName.length > 0 ? payment.planName : L10n.hostedPlan) + " · " + payment.periodLabel
                textFormat: Text.PlainText
                elide: Text.ElideRight
                font: Theme.bodySmall
                color: Theme.onSurfaceVariant
            }
        }
        Column {
            id: amountColumn
            anchors.verticalCenter: parent.verticalCenter
            Text {
                textFormat: Text.PlainText
                objectName: "hosted-payment-amount"
                anchors.right: parent.right
                text: payment.payAmountText
                font.family: Theme.titleLarge.family
                font.pixelSize: Theme.titleLarge.pixelSize
                font.weight: Font.Bold
                color: Theme.primary
            }
            Text {
                anchors.right: parent.right
                text: L10n.hostedOrderPending
                font: Theme.labelSmall
                color: Theme.onSurfaceVariant
            }
        }
    }
    Rectangle {
        width: parent.width
        height: 1
        color: Theme.alpha(Theme.outlineVariant, 0.7)
    }
    Repeater {
        model: [
            [L10n.hostedPaymentMethod, payment.methodName],
            [L10n.hostedOrderTotal, payment.totalText],
            [L10n.hostedPaymentFee, payment.feeText]
        ]
        delegate: Item {
            required property var modelData
            width: dialog.availableWidth
            height: visible ? 22 : 0
            visible: modelData[1].length > 0
            Text {
                textFormat: Text.PlainText
                text: parent.modelData[0]
                font: Theme.bodyMedium
                color: Theme.onSurfaceVariant
            }
            Text {
                anchors.right: parent.right
                width: parent.width * 0.6
                horizontalAlignment: Text.AlignRight
                text: parent.modelData[1]
                textFormat: Text.PlainText
                elide: Text.ElideLeft
                font.family: Theme.bodyMedium.family
                font.pixelSize: Theme.bodyMedium.pixelSize
                font.weight: Font.Bold
                color: Theme.onSurface
            }
        }
    }
    Text {
        objectName: "hosted-payment-status"
        width: parent.width
        visible: payment.statusMessage.length > 0
        text: payment.statusMessage
        textFormat: Text.PlainText
        horizontalAlignment: Text.AlignHCenter
        wrapMode: Text.Wrap
        font: Theme.bodySmall
        color: Theme.primary
    }
    FilledButton {
        objectName: "hosted-checkout-launch"
        width: parent.width
        height: 52
        text: payment.launched ? L10n.hostedPaymentPageOpened
                             : (L10n.localeName, L10n.hostedGoToPay(payment.payAmountText))
        iconName: payment.launching ? "" : "open_in_new"
        enabled: !payment.launching && !payment.launched
        onClicked: payment.startCheckout()
        CommonCircleLoading {
            anchors.verticalCenter: parent.verticalCenter
            x: 16
            width: 20
            height: 20
            visible: payment.launching
        }
    }
    Row {
        width: parent.width
        spacing: 12
        OutlinedButton {
            objectName: "hosted-checkout-complete"
            width: (parent.width - parent.spacing) / 2
            text: payment.checking ? "" : L10n.hostedPaymentDone
            enabled: !payment.checking
            onClicked: payment.checkNow()
            CommonCircleLoading {
                anchors.centerIn: parent
                width: 20
                height: 20
                visible: payment.checking
            }
        }
        OutlinedButton {
            objectName: "hosted-checkout-later"
            width: (parent.width - parent.spacing) / 2
            text: L10n.hostedPayLater
            onClicked: {
                payment.stop()
                dialog.close(false)
            }
        }
    }
}
