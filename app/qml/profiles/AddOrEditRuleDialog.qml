pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Controls.Material
import Lumeri.Kit
import Lumeri.Profiles

// Adds or edits one added rule and closes with it (a map as RuleRules gives it), or with none
// when dismissed. It stores nothing: the caller does. Both fields are checked on Confirm only,
// untrimmed; a kind without parameters hides the two cards but keeps their flags.
CommonDialog {
    id: dialog
    objectName: "ruleDialog"

    // The rule to edit; none: a new rule.
    property var rule: null
    readonly property bool editing: rule !== null && rule !== undefined
    // The targets offered; the profile's override editor hands its own (proxies, custom groups).
    property var targets: ["DIRECT", "REJECT", "MATCH"]
    property string keyword: "DOMAIN"
    property bool src: false
    property bool noResolve: false
    property string contentError
    property string targetError
    readonly property alias contentField: contentField
    readonly property alias targetField: targetField

    function fill() {
        if (editing) {
            keyword = rule.keyword
            contentField.text = rule.content ?? ""
            targetField.editText = rule.ruleTarget ?? ""
            src = rule.src === true
            noResolve = rule.noResolve === true
        } else {
            keyword = RuleRules.addedKeywords[0]
            contentField.text = ""
            targetField.editText = targets[0]
            src = false
            noResolve = false
        }
        contentError = ""
        targetError = ""
    }

    function chooseKind() {
        Navigator.showDialog(dialog, Navigator.kitComponent("OptionsDialog"), {
            title: L10n.ruleName, options: RuleRules.addedKeywords, value: dialog.keyword
        }).then(chosen => {
            if (chosen !== undefined)
                dialog.keyword = chosen
        })
    }

    function submit() {
        const content = contentField.text
        const target = targetField.editText
        contentError = content.length === 0 ? L10n.emptyTip(L10n.content) : ""
        targetError = target.length === 0 ? L10n.emptyTip(L10n.ruleTarget) : ""
        if (contentError.length > 0 || targetError.length > 0)
            return
        close(RuleRules.submit(editing ? rule : null, keyword, content, target, src, noResolve))
    }

    title: editing ? L10n.editRule : L10n.addRule
    onRuleChanged: fill()
    Component.onCompleted: fill()

    Column {
        width: parent.width
        spacing: 16

        TonalButton {
            objectName: "ruleKindButton"
            text: dialog.keyword
            onClicked: dialog.chooseKind()
        }
        Column {
            width: parent.width
            Text {
                leftPadding: 12
                text: L10n.content
                font: Theme.bodySmall
                color: dialog.contentError.length > 0 ? Theme.error : Theme.primary
            }
            TextField {
                id: contentField
                objectName: "ruleContentField"
                Accessible.name: placeholderText
                width: parent.width
                placeholderText: L10n.content
                inputMethodHints: Qt.ImhNoPredictiveText
                TextInputLimits.limit: 1024
                Keys.onReturnPressed: dialog.submit()
                Keys.onEnterPressed: dialog.submit()
            }
            Text {
                textFormat: Text.PlainText
                objectName: "ruleContentError"
                visible: dialog.contentError.length > 0
                leftPadding: 16
                topPadding: 4
                text: dialog.contentError
                font: Theme.bodySmall
                color: Theme.error
            }
        }
        Column {
            width: parent.width
            ComboBox {
                id: targetField
                objectName: "ruleTargetField"
                width: Math.min(200, parent.width)
                editable: true
                model: dialog.targets
                popup.height: Math.min(250, popup.contentItem.implicitHeight + 16)
                Text {
                    x: 12
                    y: -height / 2
                    text: L10n.ruleTarget
                    font: Theme.bodySmall
                    color: Theme.primary
                    Rectangle {
                        z: -1
                        anchors.fill: parent
                        anchors.margins: -4
                        color: Theme.surfaceContainerHigh
                    }
                }
            }
            Text {
                textFormat: Text.PlainText
                objectName: "ruleTargetError"
                visible: dialog.targetError.length > 0
                leftPadding: 16
                topPadding: 4
                text: dialog.targetError
                font: Theme.bodySmall
                color: Theme.error
            }
        }
        Row {
            id: params
            objectName: "ruleParams"
            visible: RuleRules.hasParams(dialog.keyword)
            width: parent.width
            spacing: 8
            Repeater {
                model: [
                    {key: "src", text: L10n.sourceIp},
                    {key: "noResolve", text: L10n.noResolve}
                ]
                CommonCard {
                    id: param
                    required property var modelData
                    objectName: "ruleParam_" + modelData.key
                    width: (params.width - 8) / 2
                    height: 48
                    isSelected: dialog[modelData.key]
                    onClicked: dialog[modelData.key] = !dialog[modelData.key]
                    Text {
                        textFormat: Text.PlainText
                        anchors.centerIn: parent
                        width: parent.width - 16
                        horizontalAlignment: Text.AlignHCenter
                        text: param.modelData.text
                        font: Theme.labelLarge
                        color: Theme.onSurface
                        elide: Text.ElideRight
                    }
                }
            }
        }
    }

    actions: [
        TextButton {
            objectName: "ruleConfirm"
            text: L10n.confirm
            onClicked: dialog.submit()
        }
    ]
}
