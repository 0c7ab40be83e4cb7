pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Controls.Material
import QtQuick.Window
import Qt.labs.folderlistmodel
import Lumeri.Kit

// The open and save dialog where the desktop offers none of its own: the folder's path as steps
// to go back up, its folders and files (those of the name filters), and in a save the file's
// name. Closes with the chosen file's URL as text, or none when cancelled. A save does not ask
// before replacing a file: the caller asks in its own words.
FocusScope {
    id: dialog
    objectName: "fileChooserDialog"

    property bool save: false
    property url folder
    // Filters as "Profiles (*.yaml *.yml)"; only the patterns in parentheses count.
    property list<string> nameFilters
    // The file name a save suggests.
    property string name

    readonly property alias folderModel: folders
    readonly property alias nameField: nameField
    readonly property alias acceptButton: acceptButton
    readonly property string chosenName: save ? nameField.text.trim() : selected

    property string selected
    // The folder shown now.
    property url shown

    function close(value) {
        Navigator.pop(dialog, value)
    }

    function open(url) {
        dialog.selected = ""
        dialog.shown = url
    }

    function accept() {
        if (dialog.chosenName.length === 0)
            return
        const base = String(dialog.shown)
        close(base + (base.endsWith("/") ? "" : "/") + encodeURIComponent(dialog.chosenName))
    }

    // The glob patterns of the filters: "Profiles (*.yaml *.yml)" gives *.yaml and *.yml.
    function patterns(filters) {
        const all = []
        for (const filter of filters) {
            const inner = /\(([^)]*)\)/.exec(filter)
            const globs = (inner ? inner[1] : filter).split(/\s+/).filter(g => g.length > 0)
            if (globs.indexOf("*") >= 0)
                return []
            all.push(...globs)
        }
        return all
    }

    // The path from the root to the folder, each step with its URL.
    function steps(url) {
        const path = decodeURIComponent(String(url).replace(/^file:\/\//, ""))
        const parts = path.split("/").filter(p => p.length > 0)
        const result = [{label: "/", url: "file:///"}]
        let sofar = ""
        for (const part of parts) {
            sofar += "/" + part
            result.push({label: part, url: "file://" + sofar.split("/").map(encodeURIComponent).join("/")})
        }
        return result
    }

    // Qt's own controls here (the name field, the rows) take the theme's colours wherever the
    // dialog is shown.
    Material.theme: Theme.dark ? Material.Dark : Material.Light
    Material.accent: Theme.primary
    Material.foreground: Theme.onSurface

    width: Math.min(640, Window.width - 48)
    height: Math.min(560, Window.height - 48)

    Component.onCompleted: {
        dialog.shown = dialog.folder
        nameField.text = dialog.name
        if (dialog.save)
            nameField.forceActiveFocus()
        else
            list.forceActiveFocus()
    }

    Keys.onEscapePressed: close(undefined)

    FolderListModel {
        id: folders
        folder: dialog.shown
        showDirsFirst: true
        showDotAndDotDot: false
        showHidden: false
        caseSensitive: false
        nameFilters: dialog.patterns(dialog.nameFilters)
    }

    Rectangle {
        anchors.fill: parent
        radius: 28
        color: Theme.surfaceContainerHigh
    }

    Column {
        id: head
        x: 24
        y: 24
        width: parent.width - 48
        spacing: 12

        Text {
            textFormat: Text.PlainText
            width: parent.width
            text: dialog.save ? L10n.save : L10n.chooseFile
            font: Theme.headlineSmall
            color: Theme.onSurface
            elide: Text.ElideRight
        }
        Row {
            width: parent.width
            spacing: 4
            IconButton {
                id: up
                objectName: "fileChooserUp"
                anchors.verticalCenter: parent.verticalCenter
                iconName: "arrow_upward"
                toolTip: L10n.parentFolder
                enabled: String(dialog.shown) !== "file:///"
                onClicked: dialog.open(folders.parentFolder)
            }
            ListView {
                id: crumbs
                objectName: "fileChooserPath"
                anchors.verticalCenter: parent.verticalCenter
                width: parent.width - up.width - 4
                height: 40
                orientation: ListView.Horizontal
                clip: true
                boundsBehavior: Flickable.StopAtBounds
                model: dialog.steps(dialog.shown)
                onCountChanged: positionViewAtEnd()
                onWidthChanged: positionViewAtEnd()
                delegate: Row {
                    id: crumb
                    required property var modelData
                    required property int index
                    height: crumbs.height
                    Icon {
                        anchors.verticalCenter: parent.verticalCenter
                        visible: crumb.index > 1
                        name: "chevron_right"
                        size: 18
                        color: Theme.onSurfaceVariant
                    }
                    TextButton {
                        anchors.verticalCenter: parent.verticalCenter
                        text: crumb.modelData.label
                        accent: crumb.index === crumbs.count - 1 ? Theme.onSurface : Theme.primary
                        onClicked: dialog.open(crumb.modelData.url)
                    }
                }
            }
        }
    }

    Rectangle {
        id: listBox
        x: 24
        y: head.y + head.height + 8
        width: parent.width - 48
        height: footer.y - y - 12
        radius: 12
        color: Theme.surfaceContainerLowest
        clip: true

        ListView {
            id: list
            objectName: "fileChooserList"
            anchors.fill: parent
            anchors.margins: 4
            model: folders
            boundsBehavior: Flickable.StopAtBounds
            ScrollBar.vertical: ScrollBar {}
            delegate: ItemDelegate {
                id: row
                required property string fileName
                required property url fileUrl
                required property bool fileIsDir
                readonly property bool chosen: !fileIsDir && dialog.chosenName === fileName
                objectName: "fileChooserRow-" + fileName
                width: ListView.view.width
                height: 44
                Accessible.name: fileName
                Accessible.onPressAction: clicked()
                highlighted: chosen
                contentItem: Row {
                    spacing: 12
                    Icon {
                        anchors.verticalCenter: parent.verticalCenter
                        name: row.fileIsDir ? "folder" : "description"
                        size: 20
                        color: row.fileIsDir ? Theme.primary : Theme.onSurfaceVariant
                    }
                    Text {
                        textFormat: Text.PlainText
                        anchors.verticalCenter: parent.verticalCenter
                        width: row.availableWidth - 32
                        text: row.fileName
                        font: Theme.bodyLarge
                        color: row.chosen ? Theme.primary : Theme.onSurface
                        elide: Text.ElideMiddle
                    }
                }
                onClicked: {
                    if (fileIsDir)
                        dialog.open(fileUrl)
                    else if (dialog.save)
                        nameField.text = fileName
                    else
                        dialog.selected = fileName
                }
                onDoubleClicked: if (!fileIsDir) dialog.accept()
            }
        }
        Text {
            textFormat: Text.PlainText
            anchors.centerIn: parent
            visible: folders.status === FolderListModel.Ready && folders.count === 0
            text: L10n.emptyFolder
            font: Theme.bodyMedium
            color: Theme.onSurfaceVariant
        }
    }

    Column {
        id: footer
        x: 24
        y: dialog.height - height - 20
        width: parent.width - 48
        spacing: 12

        TextField {
            id: nameField
            objectName: "fileChooserName"
            visible: dialog.save
            width: parent.width
            placeholderText: L10n.fileName
            Accessible.name: placeholderText
            selectByMouse: true
            onAccepted: dialog.accept()
        }
        Row {
            anchors.right: parent.right
            spacing: 8
            TextButton {
                objectName: "fileChooserCancel"
                text: L10n.cancel
                onClicked: dialog.close(undefined)
            }
            FilledButton {
                id: acceptButton
                objectName: "fileChooserAccept"
                text: dialog.save ? L10n.save : L10n.chooseFileOpen
                enabled: dialog.chosenName.length > 0
                onClicked: dialog.accept()
            }
        }
    }
}
