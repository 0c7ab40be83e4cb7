import QtQuick
import Lumeri.Kit

// A Loader for a screen element: when the element cannot be built (its file does not compile,
// a required input is missing), the error placeholder takes its place. The engine has already
// recorded why, without a dialog.
Loader {
    id: loader

    readonly property bool failed: status === Loader.Error

    Loader {
        objectName: "guardedLoaderPlaceholder"
        anchors.fill: parent
        active: loader.failed
        sourceComponent: ErrorPlaceholder {}
    }
}
