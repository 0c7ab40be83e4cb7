pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Controls
import Lumeri.Kit
import Lumeri.Account

// The sign-in form: error area, the support and website buttons, the logo, the remembered
// logins, e-mail and password, the reset link, "Sign in" and "Create account".
Column {
    id: root

    required property AccountViewState view
    readonly property bool busy: view.busy

    spacing: 14

    // The error area keeps the room of a one-line banner with its reference line whether or
    // not an error shows, so a failure (and the banner's going 10 s later) never moves the fields
    // and the button under the user's pointer; only a longer message makes it grow.
    Item {
        objectName: "hosted-login-error-area"
        width: parent.width
        height: Math.max(roomProbe.implicitHeight,
                         banner.visible ? banner.implicitHeight : 0,
                         plainError.visible ? plainError.implicitHeight : 0)
        HostedLoginErrorBanner {
            id: roomProbe
            width: parent.width
            visible: false
            message: " "
            reference: "AUTH-00000000" // the length of a sign-in reference
        }
        HostedLoginErrorBanner {
            id: banner
            objectName: "hosted-login-error-banner"
            width: parent.width
            visible: root.view.bannerShown
            message: root.view.errorText
            reference: root.view.bannerReference
            onCopy: root.view.copyDiagnostics()
            onClose: root.view.closeBanner()
        }
        Text {
            id: plainError
            objectName: "hosted-login-error-text"
            width: parent.width
            anchors.verticalCenter: parent.verticalCenter
            visible: root.view.plainErrorShown
            text: root.view.errorText
            textFormat: Text.PlainText
            horizontalAlignment: Text.AlignHCenter
            wrapMode: Text.Wrap
            font: Theme.bodyMedium
            color: Theme.error
        }
    }
    Item {
        width: parent.width
        height: 46
        // The Orlest edition's way back to the identifier screen.
        MobileSquareIconButton {
            objectName: "hosted-back-to-identifier"
            visible: root.view.orlest
            iconName: "arrow_back"
            toolTip: L10n.hostedBackToIdentifier
            enabled: !root.busy
            onClicked: root.view.backToIdentifier()
        }
        Row {
            anchors.right: parent.right
            spacing: 10
            MobileSquareIconButton {
                objectName: "hosted-customer-service"
                iconName: "headset_mic"
                toolTip: L10n.hostedCustomerService
                onClicked: root.view.openSupport()
            }
            MobileSquareIconButton {
                objectName: "hosted-official-website"
                iconName: "language"
                toolTip: L10n.hostedOfficialWebsite
                enabled: !root.busy
                onClicked: root.view.openOfficialWebsite()
            }
        }
    }
    HostedLogo {
        objectName: "hosted-login-logo"
        anchors.horizontalCenter: parent.horizontalCenter
        runtimeUrl: root.view.logoUrl
    }
    Column {
        objectName: "hosted-saved-logins"
        width: parent.width
        spacing: 8
        visible: root.view.savedLogins.length > 0
        Text {
            text: L10n.hostedSavedAccounts
            font: Theme.labelLarge
            color: Theme.onSurfaceVariant
        }
        MobileGlassCard {
            width: parent.width
            padding: 0
            Column {
                width: parent.width
                Repeater {
                    model: root.view.savedLogins
                    delegate: Item {
                        id: loginRow
                        required property string modelData
                        required property int index
                        objectName: "hosted-saved-login-" + modelData
                        width: parent.width
                        height: 62
                        Accessible.role: Accessible.Button
                        Accessible.name: modelData
                        Accessible.onPressAction: if (enabled) root.view.useSavedLogin(index)
                        enabled: !root.busy
                        Rectangle {
                            visible: loginRow.index > 0
                            width: parent.width - 32
                            x: 16
                            height: 1
                            color: Theme.alpha(Theme.outlineVariant, 0.6)
                        }
                        TapHandler { onTapped: root.view.useSavedLogin(loginRow.index) }
                        Icon {
                            x: 16
                            anchors.verticalCenter: parent.verticalCenter
                            name: "account_circle"
                            color: Theme.primary
                        }
                        Text {
                            x: 52
                            width: parent.width - 52 - 96
                            anchors.verticalCenter: parent.verticalCenter
                            text: loginRow.modelData
                            textFormat: Text.PlainText
                            elide: Text.ElideRight
                            font: Theme.bodyLarge
                            color: Theme.onSurface
                        }
                        IconButton {
                            objectName: "hosted-saved-login-delete-" + loginRow.modelData
                            anchors.right: chevron.left
                            anchors.verticalCenter: parent.verticalCenter
                            iconName: "delete_outline"
                            toolTip: L10n.hostedDeleteSavedAccount
                            onClicked: root.view.removeSavedLogin(loginRow.index)
                        }
                        Icon {
                            id: chevron
                            anchors.right: parent.right
                            anchors.rightMargin: 12
                            anchors.verticalCenter: parent.verticalCenter
                            name: "chevron_right"
                            color: Theme.onSurfaceVariant
                        }
                    }
                }
            }
        }
    }
    AccountField {
        objectName: "hosted-login-email"
        width: parent.width
        label: L10n.hostedEmail
        error: root.view.emailError
        enabled: !root.busy
        text: root.view.email
        input.inputMethodHints: Qt.ImhEmailCharactersOnly
        input.onTextEdited: root.view.email = input.text
    }
    AccountField {
        objectName: "hosted-login-password"
        width: parent.width
        label: L10n.password
        error: root.view.passwordError
        enabled: !root.busy
        password: true
        last: true
        obscured: root.view.obscurePassword
        revealBlocked: root.view.passwordRemembered
        text: root.view.password
        input.onTextEdited: root.view.password = input.text
        onToggleObscured: root.view.toggleObscurePassword()
        onSubmitted: root.view.submit()
    }
    TextButton {
        objectName: "hosted-login-reset-link"
        anchors.right: parent.right
        text: L10n.hostedResetPassword + "?"
        font.underline: true
        enabled: !root.busy
        onClicked: root.view.toReset()
    }
    AccountPrimaryButton {
        objectName: "hosted-login-submit"
        width: parent.width
        text: L10n.hostedSignIn
        busy: root.busy
        onClicked: root.view.submit()
    }
    MobileGlassCard {
        objectName: "hosted-login-create-account"
        width: parent.width
        height: 54
        tappable: enabled
        enabled: !root.busy
        onTapped: root.view.toRegister()
        Accessible.name: L10n.hostedSignUp
        Text {
            textFormat: Text.PlainText
            anchors.centerIn: parent
            text: L10n.hostedSignUp
            font: Theme.titleSmall
            color: parent.enabled ? Theme.primary : Theme.alpha(Theme.onSurface, 0.38)
        }
    }
    AccountConsentRow {
        width: parent.width
        view: root.view
    }
}
