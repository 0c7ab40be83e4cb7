import QtQuick
import Lumeri.Kit
import Lumeri.Shell

// The port dialog after an attempt to take a port that another program holds.
PageStack {
    id: stack
    initialPage: Rectangle { color: Theme.surface }
    Component {
        id: dialog
        ProxyPortDialog {}
    }
    ProxyPortForm {
        id: form
        currentPort: 7890
    }
    Component.onCompleted: {
        form.text = "80"
        Navigator.showDialog(stack.currentPage, dialog, {form: form})
    }
}
