pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Controls.Material
import Lumeri.Kit
import Lumeri.Profiles

// The script mode's editor: which stored script runs on this profile (a second tap clears the
// choice), and the way to the scripts page.
Column {
    id: scriptContent
    objectName: "scriptContent"

    property OverwriteState overwrite

    topPadding: 24
    spacing: 8

    InfoHeader {
        width: parent.width
        label: L10n.overrideScript
    }
    Column {
        x: 16
        width: parent.width - 32
        spacing: 4
        Repeater {
            model: scriptContent.overwrite.scripts
            CommonCard {
                id: script
                required property var modelData
                objectName: "script_" + modelData.label
                type: CommonCard.Filled
                width: parent.width
                implicitHeight: 56
                // Named like its radio: a screen reader meets the row first.
                Accessible.name: modelData.label
                isSelected: modelData.chosen
                onClicked: scriptContent.overwrite.chooseScript(modelData.id)
                Row {
                    x: 8
                    height: 56
                    spacing: 8
                    RadioButton {
                        anchors.verticalCenter: parent.verticalCenter
                        Accessible.name: script.modelData.label
                        checked: script.modelData.chosen
                        onClicked: scriptContent.overwrite.chooseScript(script.modelData.id)
                    }
                    Text {
                        textFormat: Text.PlainText
                        anchors.verticalCenter: parent.verticalCenter
                        text: script.modelData.label
                        font: Theme.bodyLarge
                        color: Theme.onSurface
                    }
                }
            }
        }
    }
    MoreActionButton {
        objectName: "goToScripts"
        visible: scriptContent.overwrite.scriptsPage.toString().length > 0
        width: parent.width
        label: L10n.goToConfigureScript
        onClicked: Navigator.push(scriptContent, scriptContent.overwrite.scriptsPage, {})
    }
}
