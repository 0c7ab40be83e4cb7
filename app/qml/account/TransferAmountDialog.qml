import QtQuick
import QtQuick.Controls
import Lumeri.Kit
import Lumeri.Account

// The amount to transfer from the commission to the balance: closes with the amount in cents.
CommonDialog {
    id: dialog

    property string currencySymbol: "¥"
    property real available: 0
    property string error

    title: L10n.hostedCommissionTransfer

    CommissionForms { id: forms }

    function submit() {
        dialog.error = forms.transferError(amount.text, dialog.available)
        if (dialog.error.length === 0)
            dialog.close(forms.transferCents(amount.text, dialog.available))
    }

    AccountField {
        id: amount
        objectName: "hosted-commission-transfer-amount"
        width: parent.width
        label: L10n.hostedTransferAmount
        error: dialog.error
        last: true
        text: forms.prefill(dialog.available)
        input.leftPadding: 16 + prefix.implicitWidth + 6
        input.inputMethodHints: Qt.ImhFormattedNumbersOnly
        input.focus: true
        onSubmitted: dialog.submit()
        Text {
            id: prefix
            parent: amount.input
            x: 16
            anchors.verticalCenter: parent.verticalCenter
            text: dialog.currencySymbol
            textFormat: Text.PlainText
            font: Theme.bodyLarge
            color: Theme.onSurfaceVariant
        }
    }
    actions: [
        TextButton {
            objectName: "hosted-commission-transfer-cancel"
            text: L10n.cancel
            onClicked: dialog.close(undefined)
        },
        FilledButton {
            objectName: "hosted-commission-transfer-confirm"
            text: L10n.hostedConfirmTransfer
            onClicked: dialog.submit()
        }
    ]
}
