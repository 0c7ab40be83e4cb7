pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Controls.Material
import Lumeri.Kit
import Lumeri.Profiles

// Edits one profile: its name and, for a link profile, its link and automatic update; its
// configuration through the code editor or a file. Fields are checked on Save only, and only
// those shown. Back with new content asks whether to save it.
AdaptiveSheetScaffold {
    id: view
    objectName: "editProfileView"

    property string profileId
    readonly property EditProfileState form: EditProfileState { profileId: view.profileId }
    readonly property var errors: view.form.errors
    property bool autoUpdate: view.form.autoUpdate

    function formValues() {
        return [nameField.text, urlField.text, view.autoUpdate, intervalField.text]
    }
    function save() {
        const f = formValues()
        view.form.save(f[0], f[1], f[2], f[3])
    }
    function back() {
        const f = formValues()
        view.form.back(f[0], f[1], f[2], f[3])
    }

    property Item editor: null
    function openEditor() {
        view.form.openEditor()
    }
    function showEditor(text) {
        Navigator.push(view, editorComponent, {title: view.form.label, content: text}).then(result => {
            view.editor = null
            if (typeof result === "string")
                view.form.takeEditorText(result)
        })
    }

    title: L10n.edit
    implicitHeight: 640
    backHandler: () => view.back()

    Connections {
        target: view.form
        function onCloseRequested() { Navigator.pop(view) }
        function onEditorText(text) { view.showEditor(text) }
        function onEditorDone(text) { if (view.editor) Navigator.pop(view.editor, text) }
    }

    CommonPopScope {
        popDecision: () => {
            if (!view.form.hasPending)
                return true
            view.back()
            return false
        }
    }

    Component {
        id: editorComponent
        EditorPage {
            id: editorPage
            languages: ["yaml"]
            titleEditable: false
            supportRemoteDownload: false
            Component.onCompleted: view.editor = editorPage
            saveCallback: (page, title, text) => view.form.checkEditorText(text)
            popCallback: (page, title, text) => {
                if (view.form.editorUnchanged(text))
                    return true
                return Navigator.showDialog(page, Navigator.kitComponent("ConfirmDialog"),
                                            {title: view.form.label, text: L10n.hasCacheChange})
                    .then(answer => {
                        if (answer !== true)
                            return true
                        view.form.checkEditorText(text)
                        return false
                    })
            }
        }
    }

    Flickable {
        id: flick
        anchors.fill: parent
        contentWidth: width
        contentHeight: fields.height + 16 + 96
        boundsBehavior: Flickable.StopAtBounds
        clip: true

        Column {
            id: fields
            x: 16
            y: 16
            width: flick.width - 32
            spacing: 24

            FormField {
                id: nameField
                objectName: "profileNameField"
                width: parent.width
                label: L10n.name
                text: view.form.name
                maxLength: 64
                error: view.errors.name ?? ""
            }
            FormField {
                id: urlField
                objectName: "profileUrlField"
                visible: view.form.isUrl
                width: parent.width
                label: L10n.url
                text: view.form.url
                maxLength: 2048
                hints: Qt.ImhUrlCharactersOnly
                error: view.errors.url ?? ""
            }
            ListItem {
                objectName: "profileAutoUpdate"
                visible: view.form.isUrl
                width: parent.width
                title: L10n.autoUpdate
                delegate: SwitchDelegate {
                    value: view.autoUpdate
                    onChanged: v => view.autoUpdate = v
                }
            }
            FormField {
                id: intervalField
                objectName: "profileIntervalField"
                visible: view.form.isUrl && view.autoUpdate
                width: parent.width
                label: L10n.autoUpdateInterval
                text: view.form.interval
                maxLength: 10
                digitsOnly: true
                error: view.errors.interval ?? ""
            }
            Column {
                objectName: "profileFileRow"
                visible: view.form.hasFileInfo
                width: parent.width
                spacing: 8
                opacity: visible ? 1 : 0
                Behavior on opacity { NumberAnimation { duration: 200 } }
                Text {
                    text: L10n.profile
                    font: Theme.bodyLarge
                    color: Theme.onSurface
                }
                Text {
                    textFormat: Text.PlainText
                    objectName: "profileFileDesc"
                    width: parent.width
                    text: view.form.fileDesc
                    font: Theme.bodyMedium
                    color: Theme.onSurfaceVariant
                    elide: Text.ElideRight
                }
                Row {
                    spacing: 8
                    CommonChip {
                        objectName: "profileEditChip"
                        iconName: "edit"
                        text: L10n.edit
                        onTriggered: view.openEditor()
                    }
                    CommonChip {
                        objectName: "profileUploadChip"
                        iconName: "upload"
                        text: L10n.upload
                        onTriggered: view.form.upload()
                    }
                }
            }
        }
    }

    CommonFloatingActionButton {
        objectName: "profileSave"
        anchors.right: parent.right
        anchors.bottom: parent.bottom
        anchors.margins: 16
        iconName: "save"
        text: L10n.save
        enabled: !view.form.busy
        onClicked: view.save()
    }
}
