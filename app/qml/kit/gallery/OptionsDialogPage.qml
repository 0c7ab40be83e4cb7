import QtQuick
import Lumeri.Kit

// The options dialog, opened at its current option.
PageStack {
    id: stack
    initialPage: RowsPage {}
    Component {
        id: dialog
        OptionsDialog {}
    }
    Component.onCompleted: Navigator.showDialog(stack.currentPage, dialog, {
        title: "Log level",
        options: ["debug", "info", "warning", "error", "silent"],
        value: "warning"
    })
}
