import QtQuick
import Lumeri.Kit

// A read-only preview whose text is still loading: the cover and its indicator, no save action.
PageStack {
    id: stack
    initialPage: Item {}
    Component {
        id: page
        EditorPage {}
    }
    Component.onCompleted: Navigator.push(stack.currentPage, page, {title: "Preview"})
}
