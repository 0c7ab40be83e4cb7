import QtQuick
import QtQuick.Controls.Material
import Lumeri.Kit

// A form row of the editor sheets: the label on the left, a borderless right-aligned field on the
// right that reports every keystroke. The field takes its text once, when the row is made.
DecorationListItem {
    id: row

    property string initialText
    property string hint: L10n.optional
    property int maxLength: -1
    property bool digitsOnly: false
    property int hints: Qt.ImhNone
    readonly property alias field: input
    signal edited(string text)
    signal submitted()

    trailing: BorderlessTextField {
        id: input
        objectName: row.objectName + "Field"
        Accessible.name: placeholderText
        width: Math.max(100, row.width * 0.45)
        height: Theme.measure.bodyLargeHeight + 24
        horizontalAlignment: TextInput.AlignRight
        verticalAlignment: TextInput.AlignVCenter
        placeholderText: row.hint
        inputMethodHints: row.digitsOnly ? Qt.ImhDigitsOnly : row.hints
        font: Theme.bodyLarge
        TextInputLimits.limit: row.maxLength
        TextInputLimits.digitsOnly: row.digitsOnly
        Component.onCompleted: text = row.initialText
        onTextEdited: row.edited(text)
        onAccepted: row.submitted()
    }
}
