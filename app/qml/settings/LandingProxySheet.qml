import QtQuick
import QtQuick.Controls.Material
import Lumeri.Kit
import Lumeri.Settings

// The landing proxy's editor: protocol, name, server, port, user name, password (hidden until
// the eye opens it) and, for SOCKS5, UDP. The fields are the page state's; they are checked when
// Save is pressed, and a successful save closes the sheet.
AdaptiveSheetScaffold {
    id: sheet
    objectName: "landingProxySheet"
    property LandingProxyState landing: null
    property var errors: ({server: "", port: ""})
    readonly property bool busy: landing !== null && landing.busy

    title: landing && landing.configured ? L10n.hostedEditLandingProxy : L10n.hostedAddLandingProxy
    // The handle and the title bar above the form.
    implicitHeight: 64 + form.implicitHeight

    function submit() {
        const next = {server: landing.serverError(serverField.text), port: landing.portError(portField.text)}
        errors = next
        if (next.server || next.port || busy)
            return
        landing.save()
    }

    Flickable {
        anchors.fill: parent
        contentWidth: width
        contentHeight: form.implicitHeight
        boundsBehavior: Flickable.StopAtBounds
        clip: true
        Column {
            id: form
            // A wide window keeps the form to a readable width.
            width: Math.min(parent.width - 40, 560)
            x: (parent.width - width) / 2
            spacing: 12
            bottomPadding: 20
            enabled: !sheet.busy

            Row {
                width: parent.width
                spacing: 12
                Repeater {
                    model: [{key: "socks5", label: "SOCKS5"}, {key: "http", label: "HTTP"}]
                    M3Button {
                        required property var modelData
                        objectName: "landingProtocol_" + modelData.key
                        width: (form.width - 12) / 2
                        variant: sheet.landing.protocol === modelData.key ? M3Button.Filled
                                                                        : M3Button.Outlined
                        text: modelData.label
                        onClicked: sheet.landing.protocol = modelData.key
                    }
                }
            }
            Text {
                objectName: "landingNameLabel"
                width: parent.width
                text: L10n.name
                font: Theme.labelMedium
                color: Theme.onSurfaceVariant
                bottomPadding: -8
            }
            TextField {
                objectName: "landingNameField"
                Accessible.name: L10n.name
                width: parent.width
                text: sheet.landing.name
                onTextChanged: sheet.landing.name = text
            }
            Text {
                objectName: "landingServerLabel"
                width: parent.width
                text: L10n.hostedLandingProxyServer
                font: Theme.labelMedium
                color: Theme.onSurfaceVariant
                bottomPadding: -8
            }
            Column {
                width: parent.width
                TextField {
                    id: serverField
                    objectName: "landingServerField"
                    Accessible.name: L10n.hostedLandingProxyServer
                    width: parent.width
                    inputMethodHints: Qt.ImhUrlCharactersOnly | Qt.ImhNoAutoUppercase
                                      | Qt.ImhNoPredictiveText
                    text: sheet.landing.server
                    onTextChanged: sheet.landing.server = text
                }
                Text {
                    textFormat: Text.PlainText
                    objectName: "landingServerMessage"
                    visible: text.length > 0
                    width: parent.width
                    leftPadding: 16
                    text: sheet.errors.server
                    font: Theme.bodySmall
                    color: Theme.error
                    wrapMode: Text.Wrap
                }
            }
            Text {
                objectName: "landingPortLabel"
                width: parent.width
                text: L10n.port
                font: Theme.labelMedium
                color: Theme.onSurfaceVariant
                bottomPadding: -8
            }
            Column {
                width: parent.width
                TextField {
                    id: portField
                    objectName: "landingPortField"
                    Accessible.name: L10n.port
                    width: parent.width
                    inputMethodHints: Qt.ImhDigitsOnly
                    text: sheet.landing.port
                    onTextChanged: sheet.landing.port = text
                }
                Text {
                    textFormat: Text.PlainText
                    objectName: "landingPortMessage"
                    visible: text.length > 0
                    width: parent.width
                    leftPadding: 16
                    text: sheet.errors.port
                    font: Theme.bodySmall
                    color: Theme.error
                    wrapMode: Text.Wrap
                }
            }
            Text {
                objectName: "landingUsernameLabel"
                width: parent.width
                text: L10n.hostedLandingProxyUsernameOptional
                font: Theme.labelMedium
                color: Theme.onSurfaceVariant
                bottomPadding: -8
            }
            TextField {
                objectName: "landingUsernameField"
                Accessible.name: L10n.hostedLandingProxyUsernameOptional
                width: parent.width
                inputMethodHints: Qt.ImhNoAutoUppercase | Qt.ImhNoPredictiveText
                text: sheet.landing.username
                onTextChanged: sheet.landing.username = text
            }
            Text {
                objectName: "landingPasswordLabel"
                width: parent.width
                text: L10n.hostedLandingProxyPasswordOptional
                font: Theme.labelMedium
                color: Theme.onSurfaceVariant
                bottomPadding: -8
            }
            Item {
                width: parent.width
                height: passwordField.height
                TextField {
                    id: passwordField
                    objectName: "landingPasswordField"
                    Accessible.name: L10n.hostedLandingProxyPasswordOptional
                    width: parent.width
                    rightPadding: 48
                    echoMode: sheet.landing.obscure ? TextInput.Password : TextInput.Normal
                    inputMethodHints: Qt.ImhSensitiveData | Qt.ImhNoPredictiveText
                    text: sheet.landing.password
                    onTextChanged: sheet.landing.password = text
                }
                IconButton {
                    objectName: "landingPasswordEye"
                    anchors.right: parent.right
                    anchors.verticalCenter: parent.verticalCenter
                    iconName: sheet.landing.obscure ? "visibility" : "visibility_off"
                    toolTip: sheet.landing.obscure ? L10n.showPassword : L10n.hidePassword
                    onClicked: sheet.landing.obscure = !sheet.landing.obscure
                }
            }
            ListItem {
                objectName: "landingUdpRow"
                visible: sheet.landing.protocol === "socks5"
                width: parent.width
                title: L10n.hostedLandingProxyUdp
                subtitle: L10n.hostedLandingProxyUdpTip
                delegate: SwitchDelegate {
                    value: sheet.landing.udp
                    onChanged: value => sheet.landing.udp = value
                }
            }
            Row {
                width: parent.width
                spacing: 12
                OutlinedButton {
                    objectName: "landingCancel"
                    width: (form.width - 12) / 2
                    text: L10n.cancel
                    onClicked: Navigator.pop(sheet)
                }
                FilledButton {
                    objectName: "landingSave"
                    width: (form.width - 12) / 2
                    text: sheet.busy ? "" : L10n.save
                    onClicked: sheet.submit()
                    CommonCircleLoading {
                        anchors.centerIn: parent
                        visible: sheet.busy
                        width: 18
                        height: 18
                    }
                }
            }
        }
    }
}
