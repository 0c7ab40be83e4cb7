import QtQuick
import QtQuick.Controls
import QtQuick.Controls.Material
import Lumeri.Kit

// One line of the account forms: 62 high, its label as the hint inside, its error under it
// (shown only after a submission validated the form), and for passwords the shared eye button.
Column {
    id: root

    property alias text: input.text
    property string label
    property string error
    property bool password: false
    // The one visibility flag of every password field of the form.
    property bool obscured: true
    // A remembered password fills the field but is never revealed.
    property bool revealBlocked: false
    property bool last: false
    property alias input: input
    signal toggleObscured()
    signal submitted()

    spacing: 4

    TextField {
        id: input
        objectName: root.objectName + "-input"
        width: parent.width
        height: 62
        placeholderText: root.label
        Accessible.name: root.label
        enabled: root.enabled
        echoMode: root.password && (root.obscured || root.revealBlocked) ? TextInput.Password
                                                                          : TextInput.Normal
        inputMethodHints: root.password ? Qt.ImhSensitiveData | Qt.ImhNoPredictiveText
                                        : Qt.ImhNoPredictiveText
        rightPadding: root.password ? 52 : 16
        onAccepted: root.last ? root.submitted() : nextItemInFocusChain().forceActiveFocus()

        IconButton {
            objectName: root.objectName + "-eye"
            visible: root.password
            anchors.right: parent.right
            anchors.rightMargin: 4
            anchors.verticalCenter: parent.verticalCenter
            iconName: root.obscured ? "visibility_off" : "visibility"
            toolTip: root.obscured ? L10n.showPassword : L10n.hidePassword
            enabled: !root.revealBlocked
            onClicked: root.toggleObscured()
        }
    }
    Text {
        objectName: root.objectName + "-error"
        width: parent.width
        visible: root.error.length > 0
        leftPadding: 16
        text: root.error
        textFormat: Text.PlainText
        wrapMode: Text.Wrap
        font: Theme.bodySmall
        color: Theme.error
    }
}
