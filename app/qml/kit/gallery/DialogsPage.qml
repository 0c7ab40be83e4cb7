import QtQuick
import Lumeri.Kit

// The input dialog over its page (Reset offered, a suffix and a counter), as a settings row
// opens it.
PageStack {
    id: stack
    initialPage: RowsPage {}
    Component {
        id: dialog
        InputDialog {}
    }
    Component.onCompleted: Navigator.showDialog(stack.currentPage, dialog, {
        title: "Mixed port", value: "7891", resetValue: "7890", suffixText: "port",
        labelText: "Port", maxLength: 5, digitsOnly: true
    })
}
