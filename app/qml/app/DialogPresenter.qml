import QtQuick
import QtQuick.Dialogs
import Lumeri.Kit

// Opens the dialog host's requests on the window's root page stack, through the kit's one dialog
// presentation, and its page requests there too, and hands each answer back (undefined:
// dismissed); a request for the first page closes everything above it. The pickers' open and save
// dialogs are Qt Quick's file dialog over the window of owner, one per request.
QtObject {
    id: presenter

    property QtObject host
    // The item whose window the file dialogs belong to.
    property Item owner
    // The file dialog shown now, null when none is.
    property FileDialog fileDialog: null

    property Component fileDialogComponent: Component {
        FileDialog {
            property int requestId

            onAccepted: presenter.finishFile(this, selectedFile)
            onRejected: presenter.finishFile(this, "")
        }
    }

    function finishFile(dialog, file) {
        if (presenter.fileDialog === dialog)
            presenter.fileDialog = null
        presenter.host.answerFile(dialog.requestId, file)
        dialog.destroy()
    }

    property Connections connections: Connections {
        target: presenter.host
        function onDialogRequested(id, url, properties, dismissible, filter) {
            const component = Qt.createComponent(url)
            if (component.status !== Component.Ready) {
                presenter.host.fail(id, component.errorString()) // qmllint disable type
                return
            }
            Navigator.showDialog(null, component, properties,
                                 {dismissible: dismissible, filter: filter})
                .then(value => presenter.host.answer(id, value),
                      error => presenter.host.fail(id, String(error)))
        }
        function onPageRequested(id, page, properties, extended) {
            const stack = Navigator.rootStack
            const shown = extended
                ? Navigator.showExtend(stack, Qt.createComponent(page), properties)
                : Navigator.push(stack, page, properties)
            shown.then(value => presenter.host.answer(id, value),
                       error => presenter.host.fail(id, String(error)))
        }
        function onFirstPageRequested() {
            Navigator.closeToFirstPage()
        }
        function onFileDialogRequested(id, save, folder, nameFilters, name) {
            const properties = {
                requestId: id,
                fileMode: save ? FileDialog.SaveFile : FileDialog.OpenFile,
                currentFolder: folder,
                // Qt's own dialog speaks English whatever the client's language.
                rejectLabel: L10n.cancel
            }
            if (save) {
                properties.acceptLabel = L10n.save
                // The picker asks "Replace file?" in the client's words once the file is chosen:
                // the platform's dialog does not ask a second time.
                properties.options = FileDialog.DontConfirmOverwrite
            }
            if (nameFilters.length > 0)
                properties.nameFilters = nameFilters
            if (save && name.length > 0)
                properties.selectedFile = folder + "/" + encodeURIComponent(name)
            const dialog = presenter.fileDialogComponent.createObject(presenter.owner, properties)
            if (!dialog) {
                presenter.host.answerFile(id, "")
                return
            }
            presenter.fileDialog = dialog
            dialog.open()
        }
    }
}
