import QtQuick
import QtQuick.Controls as QQC
import Lumeri.Kit

// The add and edit dialog of the editor pages: one value field, or a key and a value. Confirm
// (or Enter in the value field) checks both and closes with the value text, or [key, value],
// as typed. A field's own validator speaks first; an empty field is "<label> cannot be empty".
CommonDialog {
    id: dialog

    // {label, value, validator}; keyField absent for single values.
    property var keyField: null
    property var valueField: ({label: "", value: ""})
    property int keyMaxLength: -1
    property int valueMaxLength: -1
    property string keyError
    property string valueError
    readonly property alias keyInput: keyInput
    readonly property alias valueInput: valueInput

    function fieldError(field, text) {
        const own = field && field.validator ? field.validator(text) : ""
        return InputRules.fieldError(text, field ? field.label : "", own ? own : "")
    }

    function check() {
        keyError = keyField ? fieldError(keyField, keyInput.text) : ""
        valueError = fieldError(valueField, valueInput.text)
        return keyError.length === 0 && valueError.length === 0
    }

    function submit() {
        if (!check())
            return
        close(keyField ? [keyInput.text, valueInput.text] : valueInput.text)
    }

    Component.onCompleted: {
        if (keyField)
            keyInput.text = keyField.value || ""
        valueInput.text = valueField.value || ""
        ;(keyField ? keyInput : valueInput).forceActiveFocus()
    }

    Column {
        width: parent.width
        spacing: 16
        Column {
            visible: dialog.keyField !== null
            width: parent.width
            Text {
                textFormat: Text.PlainText
                text: dialog.keyField ? dialog.keyField.label : ""
                font: Theme.bodySmall
                color: Theme.primary
            }
            QQC.TextArea {
                id: keyInput
                objectName: "keyInput"
                width: parent.width
                wrapMode: TextEdit.Wrap
                TextInputLimits.limit: dialog.keyMaxLength
                onTextChanged: if (activeFocus) dialog.keyError = dialog.keyField ? dialog.fieldError(dialog.keyField, text) : ""
            }
            Text {
                textFormat: Text.PlainText
                objectName: "keyError"
                visible: dialog.keyError.length > 0
                width: parent.width
                text: dialog.keyError
                font: Theme.bodySmall
                color: Theme.error
                wrapMode: Text.Wrap
            }
        }
        Column {
            width: parent.width
            Text {
                textFormat: Text.PlainText
                text: dialog.valueField.label
                font: Theme.bodySmall
                color: Theme.primary
            }
            QQC.TextArea {
                id: valueInput
                objectName: "valueInput"
                width: parent.width
                wrapMode: TextEdit.Wrap
                TextInputLimits.limit: dialog.valueMaxLength
                onTextChanged: if (activeFocus) dialog.valueError = dialog.fieldError(dialog.valueField, text)
                Keys.onReturnPressed: dialog.submit()
                Keys.onEnterPressed: dialog.submit()
            }
            Text {
                textFormat: Text.PlainText
                objectName: "valueError"
                visible: dialog.valueError.length > 0
                width: parent.width
                text: dialog.valueError
                font: Theme.bodySmall
                color: Theme.error
                wrapMode: Text.Wrap
            }
        }
    }

    actions: [
        TextButton {
            objectName: "addConfirm"
            text: L10n.confirm
            onClicked: dialog.submit()
        }
    ]
}
