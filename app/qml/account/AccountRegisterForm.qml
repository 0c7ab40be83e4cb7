import QtQuick
import QtQuick.Controls
import Lumeri.Kit
import Lumeri.Account

// The registration and password-reset form: what the panel asks for (e-mail code, invitation,
// browser verification) follows its guest configuration.
Column {
    id: root

    required property AccountViewState view
    readonly property bool busy: view.busy
    readonly property bool registration: view.mode === "register"

    spacing: 14

    MobileSquareIconButton {
        objectName: "hosted-auth-back"
        iconName: "arrow_back"
        toolTip: L10n.back
        enabled: !root.busy
        onClicked: root.view.backToLogin()
    }
    Text {
        textFormat: Text.PlainText
        width: parent.width
        text: root.registration ? L10n.hostedSignUp : L10n.hostedResetPassword
        wrapMode: Text.Wrap
        font.family: Theme.headlineSmall.family
        font.pixelSize: Theme.headlineSmall.pixelSize
        font.weight: Font.Bold
        color: Theme.onSurface
    }
    Text {
        width: parent.width
        visible: root.registration
        text: L10n.hostedCreateAccountHint
        wrapMode: Text.Wrap
        font: Theme.bodyMedium
        color: Theme.onSurfaceVariant
    }
    AccountField {
        objectName: "hosted-register-email"
        width: parent.width
        label: L10n.hostedEmail
        error: root.view.emailError
        enabled: !root.busy
        text: root.view.email
        input.inputMethodHints: Qt.ImhEmailCharactersOnly
        input.onTextEdited: root.view.email = input.text
    }
    Row {
        width: parent.width
        spacing: 10
        visible: root.view.emailVerification
        AccountField {
            objectName: "hosted-register-email-code"
            width: parent.width - sendCode.width - parent.spacing
            label: L10n.hostedEmailVerificationCode
            error: root.view.emailCodeError
            enabled: !root.busy
            text: root.view.emailCode
            input.onTextEdited: root.view.emailCode = input.text
        }
        FilledButton {
            id: sendCode
            objectName: "hosted-register-send-code"
            width: 86
            height: 56
            leftPadding: 4
            rightPadding: 4
            y: 3
            text: L10n.hostedSendCode
            enabled: !root.busy
            onClicked: root.view.sendEmailCode()
        }
    }
    AccountField {
        objectName: "hosted-register-password"
        width: parent.width
        label: root.registration ? L10n.password + " (" + L10n.hostedPasswordAtLeast8 + ")"
                                 : L10n.password
        error: root.view.passwordError
        enabled: !root.busy
        password: true
        obscured: root.view.obscurePassword
        text: root.view.password
        input.onTextEdited: root.view.password = input.text
        onToggleObscured: root.view.toggleObscurePassword()
    }
    PasswordStrengthLines { width: parent.width }
    AccountField {
        objectName: "hosted-register-confirm"
        width: parent.width
        label: L10n.hostedConfirmPassword
        error: root.view.confirmError
        enabled: !root.busy
        password: true
        last: !root.registration
        obscured: root.view.obscurePassword
        text: root.view.confirmPassword
        input.onTextEdited: root.view.confirmPassword = input.text
        onToggleObscured: root.view.toggleObscurePassword()
        onSubmitted: root.view.submit()
    }
    PasswordStrengthLines {
        width: parent.width
        visible: !root.registration
    }
    AccountField {
        objectName: "hosted-register-invite"
        width: parent.width
        visible: root.registration
        label: L10n.hostedInvitationCode
        error: root.view.inviteCodeError
        enabled: !root.busy
        last: true
        text: root.view.inviteCode
        input.onTextEdited: root.view.inviteCode = input.text
        onSubmitted: root.view.submit()
    }
    Text {
        objectName: "hosted-register-recaptcha"
        width: parent.width
        visible: root.view.browserVerification
        text: L10n.hostedRecaptchaRequired
        horizontalAlignment: Text.AlignHCenter
        wrapMode: Text.Wrap
        font: Theme.bodyMedium
        color: Theme.error
    }
    AccountConsentRow {
        width: parent.width
        view: root.view
    }
    // One line of room kept for the error, so that its coming does not push the button away.
    Item {
        width: parent.width
        height: Math.max(errorLine.implicitHeight, formError.visible ? formError.implicitHeight : 0)
        Text {
            id: errorLine
            visible: false
            text: " "
            font: Theme.bodyMedium
        }
        Text {
            id: formError
            objectName: "hosted-register-error"
            width: parent.width
            visible: root.view.errorText.length > 0
            text: root.view.errorText
            textFormat: Text.PlainText
            horizontalAlignment: Text.AlignHCenter
            wrapMode: Text.Wrap
            font: Theme.bodyMedium
            color: Theme.error
        }
    }
    AccountPrimaryButton {
        objectName: "hosted-register-submit"
        width: parent.width
        text: root.registration ? L10n.hostedSignUp : L10n.hostedResetPassword
        busy: root.busy
        enabled: !root.busy && !root.view.browserVerification
        onClicked: root.view.submit()
    }
    Row {
        anchors.horizontalCenter: parent.horizontalCenter
        visible: root.registration
        spacing: 2
        Text {
            anchors.verticalCenter: parent.verticalCenter
            text: L10n.hostedHaveAccount
            font: Theme.bodyMedium
            color: Theme.onSurfaceVariant
        }
        TextButton {
            objectName: "hosted-register-sign-in-now"
            text: L10n.hostedSignInNow
            font.underline: true
            enabled: !root.busy
            onClicked: root.view.signInNow()
        }
    }
}
