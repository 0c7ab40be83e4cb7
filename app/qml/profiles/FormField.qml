import QtQuick
import QtQuick.Controls.Material
import Lumeri.Kit
import Lumeri.Profiles

// A bordered text field of a form with its label and, under it, the message of a refused value.
Column {
    id: field

    property string label
    property alias text: input.text
    property int maxLength: -1
    property bool digitsOnly: false
    property int hints: Qt.ImhNone
    property string error
    readonly property alias input: input

    spacing: 4

    Text {
        textFormat: Text.PlainText
        width: parent.width
        text: field.label
        font: Theme.bodySmall
        color: field.error.length > 0 ? Theme.error : Theme.primary
        elide: Text.ElideRight
    }
    TextField {
        id: input
        Accessible.name: placeholderText
        width: parent.width
        placeholderText: field.label
        inputMethodHints: field.hints
        selectByMouse: true
        TextInputLimits.limit: field.maxLength
        TextInputLimits.digitsOnly: field.digitsOnly
    }
    Text {
        textFormat: Text.PlainText
        objectName: "fieldError"
        visible: field.error.length > 0
        width: parent.width
        leftPadding: 16
        text: field.error
        font: Theme.bodySmall
        color: Theme.error
        wrapMode: Text.Wrap
    }
}
