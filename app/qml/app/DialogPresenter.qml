import QtQuick
import Lumeri.Kit

// Opens the dialog host's requests on the window's root page stack, through the kit's one dialog
// presentation, and hands each answer back (undefined: dismissed).
QtObject {
    id: presenter

    property QtObject host

    property Connections connections: Connections {
        target: presenter.host
        function onDialogRequested(id, url, properties, dismissible, filter) {
            const component = Qt.createComponent(url)
            if (component.status !== Component.Ready) {
                presenter.host.fail(id, component.errorString())
                return
            }
            Navigator.showDialog(null, component, properties,
                                 {dismissible: dismissible, filter: filter})
                .then(value => presenter.host.answer(id, value),
                      error => presenter.host.fail(id, String(error)))
        }
    }
}
