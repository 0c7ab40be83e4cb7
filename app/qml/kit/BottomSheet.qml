import QtQuick
import QtQuick.Controls as QQC
import Lumeri.Kit

// A modal bottom sheet of the narrow view: a bottom-edge drawer over the window, closed by a tap
// outside, a downward drag or Escape; what it closes with (Navigator.pop from its content) goes
// to the opener. It counts as a layer route of the opener's page stack, so pages pushed from it
// go there.
QQC.Drawer {
    id: sheet

    property Item stack
    // The item that opened the sheet: when it goes (its page closed), the sheet goes too.
    property Item opener
    onOpenerChanged: if (!opener) sheet.close()
    property Component content
    property var contentProperties: ({})
    property bool isScrollControlled: false
    // Guarded: a tap outside or a drag does not close it; Escape asks the content's guards
    // (CommonPopScope), as back does.
    property bool guarded: false
    property color backgroundColor: Theme.surfaceContainerLow
    property var resolveResult
    property var result

    edge: Qt.BottomEdge
    width: parent ? parent.width : 0
    height: {
        const room = parent ? parent.height : 0
        const wanted = host.implicitHeight > 0 ? host.implicitHeight : room * 9 / 16
        return Math.min(wanted, isScrollControlled ? room : room * 9 / 16)
    }
    modal: true
    dim: true
    interactive: !guarded
    closePolicy: guarded ? QQC.Popup.NoAutoClose
                         : QQC.Popup.CloseOnEscape | QQC.Popup.CloseOnPressOutside
    padding: 0
    background: Rectangle {
        color: sheet.backgroundColor
        radius: 28
        Rectangle {
            anchors.bottom: parent.bottom
            width: parent.width
            height: 28
            color: parent.color
        }
    }
    onClosed: {
        if (resolveResult)
            resolveResult(result)
        resolveResult = undefined
        sheet.destroy()
    }

    contentItem: Item {
        id: route
        readonly property bool isStackRoute: true
        readonly property string kind: "layer"
        readonly property Item stack: sheet.stack
        property bool closing: false
        property var popScopes: []
        function dismiss() {
            const scopes = popScopes.filter(s => s !== null)
            if (scopes.length > 0)
                scopes.forEach(s => s.refusedDismiss())
            else
                close(undefined)
        }
        Keys.onEscapePressed: if (sheet.guarded) dismiss()
        function close(value) {
            if (closing)
                return false
            closing = true
            sheet.result = value
            sheet.close()
            return true
        }

        SheetHost {
            id: host
            anchors.fill: parent
            sheetType: SheetProvider.BottomSheet
            content: sheet.content
            contentProperties: sheet.contentProperties
        }
    }
}
