import QtQuick
import QtQuick.Controls.Material
import Lumeri.Kit
import Lumeri.Settings

// The WebDAV account: address, account and password, checked when Save is pressed. Save binds
// the account as typed with the file name "backup.zip"; Delete (only for a bound account)
// unbinds it. The password shows only while the eye is open.
CommonDialog {
    id: dialog
    objectName: "webDAVFormDialog"
    title: L10n.webDAVConfiguration
    // The account to edit ({uri, user, password}), or none for a new one.
    property var account: null
    property BackupState backupState: null
    property bool obscure: true
    property var errors: ({address: "", account: "", password: ""})

    Component.onCompleted: {
        if (account) {
            addressField.text = account.uri
            accountField.text = account.user
            passwordField.text = account.password
            // An account restored from another machine comes without its password: ask for it.
            if (!account.password)
                errors = {address: "", account: "", password: backupState.formError("password", "")}
        }
    }

    function submit() {
        const next = {
            address: backupState.formError("address", addressField.text),
            account: backupState.formError("account", accountField.text),
            password: backupState.formError("password", passwordField.text)
        }
        errors = next
        if (next.address || next.account || next.password)
            return
        backupState.saveAccount(addressField.text, accountField.text, passwordField.text)
        close(undefined)
    }

    Column {
        width: parent.width
        spacing: 16
        Column {
            width: parent.width
            TextField {
                id: addressField
                objectName: "davAddressField"
                Accessible.name: placeholderText
                width: parent.width
                placeholderText: L10n.address
                inputMethodHints: Qt.ImhUrlCharactersOnly | Qt.ImhNoAutoUppercase
                TextInputLimits.limit: 2048
            }
            Text {
                textFormat: Text.PlainText
                objectName: "davAddressMessage"
                width: parent.width
                leftPadding: 16
                text: dialog.errors.address || L10n.addressHelp
                font: Theme.bodySmall
                color: dialog.errors.address ? Theme.error : Theme.onSurfaceVariant
                wrapMode: Text.Wrap
            }
        }
        Column {
            width: parent.width
            TextField {
                id: accountField
                objectName: "davAccountField"
                Accessible.name: placeholderText
                width: parent.width
                placeholderText: L10n.account
                inputMethodHints: Qt.ImhNoAutoUppercase
                TextInputLimits.limit: 128
            }
            Text {
                textFormat: Text.PlainText
                objectName: "davAccountMessage"
                visible: text.length > 0
                width: parent.width
                leftPadding: 16
                text: dialog.errors.account
                font: Theme.bodySmall
                color: Theme.error
            }
        }
        Column {
            width: parent.width
            Item {
                width: parent.width
                height: passwordField.height
                TextField {
                    id: passwordField
                    objectName: "davPasswordField"
                    Accessible.name: placeholderText
                    width: parent.width
                    rightPadding: 48
                    placeholderText: L10n.password
                    echoMode: dialog.obscure ? TextInput.Password : TextInput.Normal
                    inputMethodHints: Qt.ImhSensitiveData | Qt.ImhNoPredictiveText
                    TextInputLimits.limit: 512
                    Keys.onReturnPressed: dialog.submit()
                    Keys.onEnterPressed: dialog.submit()
                }
                IconButton {
                    objectName: "davPasswordEye"
                    anchors.right: parent.right
                    anchors.verticalCenter: parent.verticalCenter
                    iconName: dialog.obscure ? "visibility" : "visibility_off"
                    toolTip: dialog.obscure ? L10n.showPassword : L10n.hidePassword
                    onClicked: dialog.obscure = !dialog.obscure
                }
            }
            Text {
                textFormat: Text.PlainText
                objectName: "davPasswordMessage"
                visible: text.length > 0
                width: parent.width
                leftPadding: 16
                text: dialog.errors.password
                font: Theme.bodySmall
                color: Theme.error
            }
        }
    }

    actions: [
        TextButton {
            objectName: "davDelete"
            visible: dialog.account !== null
            text: L10n.delete
            onClicked: {
                dialog.backupState.deleteAccount()
                dialog.close(undefined)
            }
        },
        TextButton {
            objectName: "davSave"
            text: L10n.save
            onClicked: dialog.submit()
        }
    ]
}
