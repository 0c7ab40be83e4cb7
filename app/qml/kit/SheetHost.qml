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
        made = content.createObject(host, contentProperties || {})
        if (!made) {
            console.warn("SheetHost: the content did not load: " + content.errorString())
            return
        }
        made.width = Qt.binding(() => host.width)
        made.height = Qt.binding(() => host.height)
    }
}
