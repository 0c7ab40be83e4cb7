import QtQuick
import Lumeri.Kit

// The layer that holds one dialog, centred, fading and scaling with its route.
Item {
    id: frame

    property StackRoute route
    property Component dialog
    property var dialogProperties: ({})
    property Item dialogItem: null

    anchors.fill: parent

    FocusScope {
        id: box
        anchors.centerIn: parent
        width: frame.dialogItem ? frame.dialogItem.width : 0
        height: frame.dialogItem ? frame.dialogItem.height : 0
        focus: true
        opacity: frame.route ? KitLayout.dialogOpacity(frame.route.progress, frame.route.opening) : 1
        scale: frame.route ? KitLayout.dialogScale(frame.route.progress, frame.route.opening) : 1
    }

    Component.onCompleted: {
        if (!dialog)
            return
        dialogItem = dialog.status === Component.Ready ? dialog.createObject(box, dialogProperties)
                                                       : null
        if (!dialogItem) {
            // The dialog could not be built: the error placeholder stands in its place.
            KitErrors.reportBuildFailure(frame, dialog.errorString() || "a dialog")
            dialogItem = errorPlaceholder.createObject(box)
        }
        dialogItem.focus = true
    }

    Component {
        id: errorPlaceholder
        ErrorPlaceholder {}
    }
}
