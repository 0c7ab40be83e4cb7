import QtQuick
import Lumeri.Kit

// A Loader for a screen element: when the element cannot be built (its file does not compile,
// a required input is missing), the error placeholder takes its place. The engine has already
// recorded why, without a dialog.
Loader {
    id: loader

    readonly property bool failed: status === Loader.Error

    Loader {
        id: placeholder
        objectName: "guardedLoaderPlaceholder"
        // A loader sized by its element has no height once the element fails: the placeholder
        // then stands at its own height across the loader's width, rather than not at all.
        width: loader.width > 0 ? loader.width : implicitWidth
        height: loader.height > 0 ? loader.height : implicitHeight
        active: loader.failed
        sourceComponent: ErrorPlaceholder {}
    }
}
