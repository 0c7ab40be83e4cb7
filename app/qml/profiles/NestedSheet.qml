import QtQuick
import Lumeri.Kit

// The frame of the custom editors' sheets: the draft's state, and a page stack of its own whose
// first page is the editor. Back pops a sub-page first; a tap outside asks before it leaves a
// sub-page; leaving with a changed draft asks to save, and a refused save keeps the sheet.
Item {
    id: sheet
    objectName: "nestedSheet"

    // A DraftSheetState made by the opener.
    property var draftState
    property Component firstPage
    readonly property alias pages: innerStack
    readonly property bool bottomSheet: SheetProvider.type === SheetProvider.BottomSheet
    readonly property bool subPageOpen: innerStack.depth > 1

    implicitWidth: bottomSheet ? 0 : 400
    implicitHeight: bottomSheet ? Window.height * 0.9 : 0

    function close() {
        sheet.draftState.closeRequested.disconnect(sheet.close)
        Navigator.pop(sheet)
    }
    Component.onCompleted: sheet.draftState.closeRequested.connect(sheet.close)

    CommonPopScope {
        anchors.fill: parent
        popDecision: () => {
            if (innerStack.depth > 1)
                innerStack.pop(undefined)
            else
                sheet.draftState.requestExit(false)
            return false
        }
        dismissDecision: () => {
            sheet.draftState.requestExit(innerStack.depth > 1)
            return false
        }
    }

    PageStack {
        id: innerStack
        objectName: "sheetPages"
        anchors.fill: parent
        // The sub-pages rise and fade in over the page they cover, which fades almost away.
        pageTransition: "fadeAndSlide"
        // Pages inside close the whole sheet through this, without asking.
        SheetProvider.popCallback: result => sheet.close()
        initialPage: sheet.firstPage
        initialProperties: ({draftState: sheet.draftState})
    }
}
