import QtQuick
import Lumeri.Kit

// Opens the dialog host's requests on the window's root page stack, through the kit's one dialog
// presentation, and its page requests there too, and hands each answer back (undefined:
// dismissed); a request for the first page closes everything above it. The pickers' open and save
// dialogs, where the desktop offers none of its own, are the kit's, in the client's colours and
// words.
QtObject {
    id: presenter

    property QtObject host

    property Component fileDialogComponent: Component {
        FileChooserDialog {}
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
            Navigator.showDialog(null, presenter.fileDialogComponent,
                                 {save: save, folder: folder, nameFilters: nameFilters, name: name},
                                 {dismissible: true, filter: false})
                .then(file => presenter.host.answerFile(id, file ? file : ""),
                      () => presenter.host.answerFile(id, ""))
        }
    }
}
