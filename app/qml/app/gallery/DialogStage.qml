import QtQuick
import Lumeri.Kit

// A page stack with an empty page under one dialog of the root, as the dialog host opens it.
PageStack {
    id: stack

    property Component dialog
    property var dialogProperties: ({})
    property bool dismissible: true

    initialPage: Component {
        Rectangle { color: Theme.surface }
    }
    Component.onCompleted: Navigator.showDialog(stack.currentPage, stack.dialog,
                                                stack.dialogProperties,
                                                {dismissible: stack.dismissible})
}
