import QtQuick

// The header's state without a window: the buttons flip the flags.
QtObject {
    property bool maximized
    property bool pinned

    function toggleMaximized() { maximized = !maximized }
    function togglePinned() { pinned = !pinned }
    function minimize() {}
    function close() {}
    function startDrag() {}
}
