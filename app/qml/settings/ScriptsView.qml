pragma ComponentBehavior: Bound

import QtQuick
import QtQuick.Controls.Material
import Lumeri.Kit
import Lumeri.Settings

// The overwrite scripts: select one to edit or delete it, or add one. A script's text is edited
// on the code editor page, where the title field names it; leaving with a changed text asks
// whether to save it. The list makes only the rows in view.
CommonScaffold {
    id: page
    objectName: "scriptsView"
    title: L10n.script

    ScriptsState { id: scripts }
    property Item editor: null

    CommonPopScope {
        popDecision: () => {
            if (scripts.selected.length === 0)
                return true
            scripts.clearSelection()
            return false
        }
    }
    Connections {
        target: scripts
        function onEditorReady(title, content) {
            Navigator.push(page, editorComponent, {title: title, content: content})
                .then(() => page.editor = null)
        }
        function onCloseEditor() {
            if (page.editor)
                Navigator.pop(page.editor)
        }
    }
    Component {
        id: editorComponent
        EditorPage {
            id: editorPage
            objectName: "scriptEditor"
            languages: ["javascript"]
            supportRemoteDownload: true
            titleEditable: true
            Component.onCompleted: page.editor = editorPage
            saveCallback: (p, title, text) => scripts.save(title, text)
            popCallback: (p, title, text) => {
                scripts.leave(title, text)
                return false
            }
        }
    }

    actions: [
        IconButton {
            objectName: "scriptDelete"
            visible: scripts.selected.length > 0
            variant: IconButton.Tonal
            iconName: "delete"
            toolTip: L10n.delete
            onClicked: scripts.deleteSelected()
        },
        FilledButton {
            objectName: "scriptEdit"
            visible: scripts.selected.length > 0
            text: L10n.edit
            onClicked: scripts.openEditor(scripts.selected)
        },
        TonalButton {
            objectName: "scriptAdd"
            visible: scripts.selected.length === 0
            text: L10n.add
            onClicked: scripts.openEditor("")
        }
    ]

    EmptyIllustrations { id: illustrations }
    NullStatus {
        objectName: "scriptsEmpty"
        visible: scripts.count === 0
        anchors.fill: parent
        label: L10n.localeName, L10n.nullTip(L10n.script)
        illustration: illustrations.scriptList
    }
    ListView {
        id: rows
        objectName: "scriptsList"
        anchors.fill: parent
        visible: scripts.count > 0
        topMargin: 16
        bottomMargin: 20
        clip: true
        boundsBehavior: Flickable.StopAtBounds
        model: scripts.model
        ScrollBar.vertical: CommonScrollBar {}
        delegate: Item {
            id: slot
            required property var item
            required property bool isSelected
            width: rows.width
            height: row.implicitHeight
            CommonSelectedListItem {
                id: row
                objectName: "script_" + slot.item.label
                width: slot.width
                title: slot.item.label
                isSelected: slot.isSelected
                onSelected: scripts.select(slot.item.id)
                onOpened: scripts.select(slot.item.id)
            }
        }
    }
}
