import QtQuick
import QtQuick.Controls.Material
import Lumeri.Kit

// Edits one text. The first action is fixed when the dialog opens: Reset (closes with the reset
// value, unchecked) when a reset value differs from the opening text, else Cancel (closes with
// none). Submit (or Enter) checks the text and closes with it as typed, untrimmed.
CommonDialog {
    id: dialog

    property string value
    property string suffixText
    property string labelText
    property string hintText
    property var resetValue
    // text -> error text, or "" / undefined when valid.
    property var validator: null
    property int maxLength: -1
    // Checks while the user types; otherwise only on submit and when the field loses focus.
    property bool validateOnInteraction: true
    property bool digitsOnly: false
    property int inputMethodHints: Qt.ImhUrlCharactersOnly
    readonly property bool offersReset: resetValue !== undefined && resetValue !== null
                                        && resetValue !== value
    readonly property alias field: field
    property string error

    function check() {
        const message = validator ? validator(field.text) : ""
        error = message ? message : ""
        return error.length === 0
    }

    function submit() {
        if (check())
            close(field.text)
    }

    Component.onCompleted: {
        // Decided once: typing does not change it.
        firstAction.reset = offersReset
        field.text = value
        field.forceActiveFocus()
    }

    Text {
        textFormat: Text.PlainText
        visible: dialog.labelText.length > 0
        width: parent.width
        bottomPadding: 4
        text: dialog.labelText
        font: Theme.bodySmall
        color: Theme.primary
    }
    // The bordered field (4 px corners) of one to five lines: the text wraps, a sixth line
    // scrolls, and Enter submits instead of breaking the line.
    Rectangle {
        id: fieldBox
        objectName: "inputFieldBox"
        width: parent.width
        readonly property real lineHeight: Math.ceil(fieldMetrics.height)
        readonly property int lines: Math.max(1, Math.min(5, field.lineCount))
        height: lines * lineHeight + field.topPadding + field.bottomPadding
        radius: 4
        color: "transparent"
        border.width: field.activeFocus ? 2 : 1
        border.color: dialog.error.length > 0 ? Theme.error
                    : field.activeFocus ? Theme.primary : Theme.outline
        FontMetrics {
            id: fieldMetrics
            font: field.font
        }
        Flickable {
            id: fieldScroll
            anchors.fill: parent
            clip: true
            boundsBehavior: Flickable.StopAtBounds
            TextArea.flickable: TextArea {
                id: field
                objectName: "inputField"
                Accessible.name: dialog.labelText.length > 0 ? dialog.labelText
                               : dialog.hintText.length > 0 ? dialog.hintText : dialog.title
                placeholderText: dialog.hintText.length > 0 ? dialog.hintText : dialog.labelText
                inputMethodHints: dialog.inputMethodHints
                wrapMode: TextArea.Wrap
                textFormat: TextEdit.PlainText
                leftPadding: 16
                rightPadding: suffix.visible ? suffix.width + 16 : 16
                topPadding: 14
                bottomPadding: 14
                background: null
                TextInputLimits.limit: dialog.maxLength
                TextInputLimits.digitsOnly: dialog.digitsOnly
                onTextChanged: if (dialog.validateOnInteraction && activeFocus) dialog.check()
                onEditingFinished: dialog.check()
                Keys.onReturnPressed: dialog.submit()
                Keys.onEnterPressed: dialog.submit()
            }
        }
        Text {
            id: suffix
            textFormat: Text.PlainText
            visible: dialog.suffixText.length > 0
            anchors.right: parent.right
            anchors.rightMargin: 12
            anchors.verticalCenter: parent.verticalCenter
            text: dialog.suffixText
            font: Theme.bodyLarge
            color: Theme.onSurfaceVariant
        }
    }
    Text {
        textFormat: Text.PlainText
        objectName: "inputError"
        visible: dialog.error.length > 0
        width: parent.width
        topPadding: 4
        leftPadding: 16
        text: dialog.error
        font: Theme.bodySmall
        color: Theme.error
        wrapMode: Text.Wrap
    }
    Text {
        textFormat: Text.PlainText
        visible: dialog.maxLength > 0
        width: parent.width
        topPadding: 4
        horizontalAlignment: Text.AlignRight
        text: field.length + "/" + dialog.maxLength
        font: Theme.bodySmall
        color: Theme.onSurfaceVariant
    }

    actions: [
        TextButton {
            id: firstAction
            objectName: "inputFirstAction"
            property bool reset: false
            text: reset ? L10n.reset : L10n.cancel
            onClicked: dialog.close(reset ? dialog.resetValue : undefined)
        },
        TextButton {
            objectName: "inputSubmit"
            text: L10n.submit
            onClicked: dialog.submit()
        }
    ]
}
