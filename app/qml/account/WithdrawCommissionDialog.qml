import QtQuick
import QtQuick.Controls
import Lumeri.Kit
import Lumeri.Account

// The withdrawal application: a method of the panel's and the account to pay to; closes with
// both.
CommonDialog {
    id: dialog

    property var methods: []
    property string error

    title: L10n.hostedCommissionWithdraw

    CommissionForms { id: forms }

    function submit() {
        dialog.error = forms.accountError(account.text)
        if (dialog.error.length === 0)
            dialog.close({method: method.currentText, account: account.text.trim()})
    }

    Column {
        width: parent.width
        spacing: 12
        Text { text: L10n.hostedWithdrawMethod; font: Theme.labelLarge; color: Theme.onSurfaceVariant }
        ComboBox {
            id: method
            objectName: "hosted-withdraw-method"
            width: parent.width
            model: dialog.methods
        }
        AccountField {
            id: account
            objectName: "hosted-withdraw-account"
            width: parent.width
            label: L10n.hostedWithdrawAccount
            error: dialog.error
            last: true
            onSubmitted: dialog.submit()
        }
    }
    actions: [
        TextButton {
            objectName: "hosted-withdraw-cancel"
            text: L10n.cancel
            onClicked: dialog.close(undefined)
        },
        FilledButton {
            objectName: "hosted-withdraw-confirm"
            text: L10n.hostedConfirmWithdraw
            onClicked: dialog.submit()
        }
    ]
}
