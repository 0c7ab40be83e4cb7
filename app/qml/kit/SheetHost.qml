import QtQuick
import Lumeri.Kit

// Holds sheet or page content made from a Component and tells it how it is shown
// (SheetProvider.type); the content fills the host.
Item {
    id: host

    property int sheetType: SheetProvider.Page
    property Component content
    property var contentProperties: ({})
    readonly property Item item: made

    property Item made: null

    SheetProvider.type: sheetType
    implicitWidth: made ? made.implicitWidth : 0
    implicitHeight: made ? made.implicitHeight : 0

    Component.onCompleted: {
        if (!content)
            return
        made = content.status === Component.Ready
            ? content.createObject(host, contentProperties || {}) : null
        if (!made) {
            // The content could not be built: the error placeholder stands in its place.
            KitErrors.reportBuildFailure(host, content.errorString() || "a sheet")
            made = errorPlaceholder.createObject(host)
        }
        made.width = Qt.binding(() => host.width)
        made.height = Qt.binding(() => host.height)
    }

    Component {
        id: errorPlaceholder
        ErrorPlaceholder {}
    }
}
