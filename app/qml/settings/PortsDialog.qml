pragma ComponentBehavior: Bound

import QtQuick
import QtQuick.Controls.Material
import Lumeri.Kit
import Lumeri.Settings
import Lumeri.State

// The five listening ports in one form, filled once when it opens. Submit checks all five, the
// hidden ones too (a hidden invalid field expands the form), and writes them; Reset asks, then
// writes 7890 and four zeros. A tap outside changes nothing.
CommonDialog {
    id: dialog
    title: L10n.port
    property bool expanded: false
    property var texts: ["", "", "", "", ""]
    property var errors: ["", "", "", "", ""]

    Component.onCompleted: {
        // Decided once: later changes of the settings do not reach an open form.
        texts = [String(SettingValues.coreMixedPort), String(SettingValues.corePort),
                 String(SettingValues.coreSocksPort), String(SettingValues.coreRedirPort),
                 String(SettingValues.coreTproxyPort)]
    }
    function store(ports) {
        SettingValues.coreMixedPort = ports[0]
        SettingValues.corePort = ports[1]
        SettingValues.coreSocksPort = ports[2]
        SettingValues.coreRedirPort = ports[3]
        SettingValues.coreTproxyPort = ports[4]
    }

    function edited(index, text) {
        const next = texts.slice()
        next[index] = text
        texts = next
        check(false)
    }
    // Messages of the shown fields, or of all five.
    function check(all) {
        errors = texts.map((_, i) => (all || i === 0 || expanded) ? SettingRules.port(i, texts) : "")
    }
    function submit() {
        check(true)
        const invalid = SettingRules.firstInvalidPort(texts)
        if (invalid < 0) {
            store(texts.map(Number))
            close(undefined)
            return
        }
        // A hidden field with a message shows itself.
        if (errors.some((e, i) => i > 0 && e.length > 0))
            expanded = true
    }
    function reset() {
        Navigator.showDialog(dialog, Navigator.kitComponent("ConfirmDialog"),
                             {text: L10n.resetTip}).then(sure => {
            if (sure !== true)
                return
            dialog.store([7890, 0, 0, 0, 0])
            dialog.close(undefined)
        })
    }

    Column {
        width: parent.width
        spacing: 24
        Repeater {
            model: 5
            Column {
                id: slot
                required property int index
                visible: index === 0 || dialog.expanded
                width: parent ? parent.width : 0
                // The field's name stays shown above it once it holds a number.
                Text {
                    textFormat: Text.PlainText
                    width: parent.width
                    text: SettingRules.portName(slot.index)
                    font: Theme.bodySmall
                    color: Theme.primary
                }
                TextField {
                    objectName: "portField" + slot.index
                    Accessible.name: placeholderText
                    width: parent.width
                    placeholderText: SettingRules.portName(slot.index)
                    text: dialog.texts[slot.index]
                    inputMethodHints: Qt.ImhDigitsOnly
                    TextInputLimits.digitsOnly: true
                    TextInputLimits.limit: 5
                    onTextEdited: dialog.edited(slot.index, text)
                    Keys.onReturnPressed: dialog.submit()
                    Keys.onEnterPressed: dialog.submit()
                }
                Text {
                    textFormat: Text.PlainText
                    objectName: "portError" + slot.index
                    visible: text.length > 0
                    width: parent.width
                    topPadding: 4
                    leftPadding: 16
                    text: dialog.errors[slot.index]
                    font: Theme.bodySmall
                    color: Theme.error
                    wrapMode: Text.Wrap
                }
            }
        }
    }

    actions: [
        IconButton {
            objectName: "portsExpand"
            variant: IconButton.Tonal
            iconName: dialog.expanded ? "expand_less" : "expand_more"
            toolTip: dialog.expanded ? L10n.fold : L10n.unfold
            onClicked: {
                dialog.expanded = !dialog.expanded
                dialog.check(false)
            }
        },
        TextButton {
            objectName: "portsReset"
            text: L10n.reset
            onClicked: dialog.reset()
        },
        TextButton {
            objectName: "portsSubmit"
            text: L10n.submit
            onClicked: dialog.submit()
        }
    ]
}
