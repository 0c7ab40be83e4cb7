pragma ComponentBehavior: Bound

import QtQuick
import QtQuick.Controls.Material
import Lumeri.Kit
import Lumeri.Settings

// The global user agent: Default, a preset (either closes at once) or a custom text that
// Submit checks. Closes with {value, isCustom}, or none on Cancel or a tap outside.
CommonDialog {
    id: dialog
    title: L10n.userAgent
    property var globalUa: null
    property string storedCustom
    readonly property string customMarker: SettingRules.customUserAgentMarker()
    property string groupValue: SettingRules.userAgentChoice(globalUa)
    property string error

    Component.onCompleted: customField.text = SettingRules.userAgentCustomText(globalUa, storedCustom)

    function choose(choice) {
        if (choice === customMarker) {
            groupValue = customMarker
            customField.forceActiveFocus()
            return
        }
        close({value: choice, isCustom: false})
    }
    function submit() {
        const custom = groupValue === customMarker
        if (custom) {
            error = SettingRules.customUserAgent(customField.text)
            if (error.length > 0)
                return
        }
        close({value: custom ? customField.text : groupValue, isCustom: custom})
    }

    Column {
        width: parent.width
        Repeater {
            model: [""].concat(SettingRules.userAgentPresets())
            ListItem {
                id: choice
                required property string modelData
                required property int index
                objectName: "uaChoice" + index
                width: parent ? parent.width : 0
                leftPadding: 0
                title: modelData.length > 0 ? modelData : L10n.defaultText
                delegate: RadioDelegate {
                    value: choice.modelData
                    groupValue: dialog.groupValue
                    onTap: dialog.choose(choice.modelData)
                    onMarkToggled: selected => { if (selected) dialog.choose(choice.modelData) }
                }
            }
        }
        ListItem {
            objectName: "uaCustomChoice"
            width: parent.width
            leftPadding: 0
            // Names the choice; the field in its place draws the text.
            title: L10n.custom
            titleItem: TextField {
                id: customField
                objectName: "uaCustomField"
                Accessible.name: placeholderText
                width: parent ? parent.width : 200
                enabled: dialog.groupValue === dialog.customMarker
                placeholderText: L10n.custom
                TextInputLimits.limit: 512
                onTextEdited: {
                    dialog.groupValue = dialog.customMarker
                    dialog.error = SettingRules.customUserAgent(text)
                }
                Keys.onReturnPressed: dialog.submit()
                Keys.onEnterPressed: dialog.submit()
            }
            delegate: RadioDelegate {
                value: dialog.customMarker
                groupValue: dialog.groupValue
                onTap: dialog.choose(dialog.customMarker)
                onMarkToggled: selected => { if (selected) dialog.choose(dialog.customMarker) }
            }
        }
        Text {
            textFormat: Text.PlainText
            objectName: "uaError"
            visible: dialog.error.length > 0
            width: parent.width
            leftPadding: 16
            text: dialog.error
            font: Theme.bodySmall
            color: Theme.error
            wrapMode: Text.Wrap
        }
    }

    actions: [
        TextButton {
            objectName: "uaCancel"
            text: L10n.cancel
            onClicked: dialog.close(undefined)
        },
        TextButton {
            objectName: "uaSubmit"
            text: L10n.submit
            onClicked: dialog.submit()
        }
    ]
}
