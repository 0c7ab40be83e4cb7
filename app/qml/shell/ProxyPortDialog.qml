import QtQuick
import QtQuick.Controls.Material
import Lumeri.Kit
import Lumeri.Shell

// Changes the core's mixed port: digits only, five at most; refuses reserved and occupied ports
// and switches the running core only once the port is free. Opened with Navigator.showDialog.
CommonDialog {
    id: dialog
    objectName: "desktop-preferences-proxy-port-dialog"

    // The form; the preferences view hands one loaded from the settings, the gallery a fixture.
    property ProxyPortForm form: ProxyPortForm {}

    title: L10n.proxyPort
    Component.onCompleted: {
        field.text = form.text
        field.forceActiveFocus()
    }

    Connections {
        target: dialog.form
        function onCloseRequested() { dialog.close() }
    }

    TextField {
        id: field
        objectName: "desktop-preferences-proxy-port-input"
        Accessible.name: placeholderText
        width: parent.width
        enabled: !dialog.form.saving
        placeholderText: L10n.mixedPort
        inputMethodHints: Qt.ImhDigitsOnly
        TextInputLimits.limit: 5
        TextInputLimits.digitsOnly: true
        // After the limits have cut the text (they answer the same change).
        onTextChanged: if (text !== dialog.form.text) dialog.form.text = text
        Keys.onReturnPressed: dialog.form.save()
        Keys.onEnterPressed: dialog.form.save()
    }
    Text {
        textFormat: Text.PlainText
        objectName: "desktop-preferences-proxy-port-message"
        width: parent.width
        topPadding: 4
        leftPadding: 16
        wrapMode: Text.Wrap
        font: Theme.bodySmall
        color: dialog.form.message.length > 0 ? Theme.error : Theme.onSurfaceVariant
        text: dialog.form.message.length > 0 ? dialog.form.message
                                             : L10n.hostedDesktopProxyPortDesc
    }

    actions: [
        TextButton {
            objectName: "desktop-preferences-proxy-port-cancel"
            enabled: !dialog.form.saving
            text: L10n.cancel
            onClicked: dialog.close()
        },
        FilledButton {
            objectName: "desktop-preferences-proxy-port-save"
            enabled: !dialog.form.saving
            text: dialog.form.saving ? "" : L10n.save
            onClicked: dialog.form.save()
            BusyIndicator {
                anchors.centerIn: parent
                width: 16
                height: 16
                padding: 0
                visible: dialog.form.saving
                running: visible
            }
        }
    ]
}
