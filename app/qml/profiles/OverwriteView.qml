pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Controls.Material
import Lumeri.Kit
import Lumeri.Profiles

// How one profile's configuration is overwritten before it reaches the core: standard, script or
// custom, and below the chosen mode's editor. Every change is stored at once; leaving the page
// applies the current profile again.
CommonScaffold {
    id: page
    objectName: "overwriteView"

    property string profileId
    readonly property OverwriteState overwrite: OverwriteState { profileId: page.profileId }
    readonly property var types: [
        {icon: "star", label: L10n.standard, desc: L10n.standardModeDesc},
        {icon: "rocket_launch", label: L10n.script, desc: L10n.scriptModeDesc},
        {icon: "dashboard_customize", label: L10n.overwriteTypeCustom, desc: L10n.overwriteTypeCustomDesc}
    ]

    function openGlobalRules() {
        Navigator.push(page, globalRulesComponent, {overwrite: page.overwrite})
    }

    title: L10n.override
    actions: [previewButton]
    property Item previewButton: FilledButton {
        objectName: "overwritePreview"
        text: L10n.preview
        onClicked: if (page.overwrite.exists)
            Navigator.push(page, previewComponent, {profileId: page.profileId})
    }
    Component { id: previewComponent; PreviewProfileView {} }
    Component { id: globalRulesComponent; EditGlobalAddedRulesView {} }

    // Back clears a selection of added rules first.
    CommonPopScope {
        popDecision: () => {
            if (page.overwrite.selection.length === 0)
                return true
            page.overwrite.clearSelection()
            return false
        }
    }

    Flickable {
        id: flick
        anchors.fill: parent
        contentWidth: width
        contentHeight: column.height + 32
        boundsBehavior: Flickable.StopAtBounds
        clip: true
        ScrollBar.vertical: CommonScrollBar {}

        Column {
            id: column
            width: flick.width

            InfoHeader {
                width: parent.width
                label: L10n.overrideMode
            }
            Flickable {
                x: 0
                width: parent.width
                height: typeRow.height
                contentWidth: typeRow.width + 32
                flickableDirection: Flickable.HorizontalFlick
                boundsBehavior: Flickable.StopAtBounds
                clip: true
                Row {
                    id: typeRow
                    x: 16
                    spacing: 16
                    Repeater {
                        model: page.types
                        SettingInfoCard {
                            required property var modelData
                            required property int index
                            objectName: "overwriteType_" + index
                            label: modelData.label
                            iconName: modelData.icon
                            isSelected: page.overwrite.overwriteType === index
                            onClicked: page.overwrite.setOverwriteType(index)
                        }
                    }
                }
            }
            Text {
                textFormat: Text.PlainText
                objectName: "overwriteTypeDesc"
                x: 16
                topPadding: 12
                width: parent.width - 32
                text: page.types[page.overwrite.overwriteType].desc
                font: Theme.bodySmall
                color: Theme.onSurfaceVariant
                wrapMode: Text.Wrap
            }
            // The mode's editor loads by file with the state handed over at creation: an inline
            // component reading this file's ids is bound to the file, and Qt 6.4's Loader refuses
            // bound components.
            GuardedLoader {
                objectName: "overwriteContent"
                width: parent.width
                readonly property string editor: ["StandardContent.qml", "ScriptContent.qml",
                                                  "CustomContent.qml"][page.overwrite.overwriteType]
                function load() {
                    const url = Qt.resolvedUrl(editor)
                    if (String(source) !== String(url))
                        setSource(url, {overwrite: page.overwrite})
                }
                onEditorChanged: load()
                Component.onCompleted: load()
            }
        }
    }
}
