import QtQuick
import Lumeri.Kit

// The root of sheet and page content: a title bar whose close or back button suits the form the
// content is shown in (SheetProvider). A page gets the scaffold's own back button; a sheet gets
// close (when it has no pop callback, or nothing below it in its stack) or back. A bottom sheet
// has its own drag handle, a 48-high bar, and with floatingHeader a header lying over the body
// that turns translucent once the body has scrolled past 6.
Item {
    id: sheet

    property string title
    default property alias body: bodyHolder.data
    property bool floatingHeader: false
    // [{iconName, onPressed}]
    property var actions: []
    // Runs on the back button; none pops the nearest page stack.
    property var backHandler: null
    // The flickable whose scrolling turns the floating header translucent; the first one found
    // in the body when none is given.
    property Flickable scrollView: null

    readonly property int kind: SheetProvider.type === SheetProvider.None ? SheetProvider.Page
                                                                          : SheetProvider.type
    readonly property bool bottomSheet: kind === SheetProvider.BottomSheet
    readonly property var popCallback: SheetProvider.popCallback
    readonly property color backgroundColor: bottomSheet ? Theme.surfaceContainerLow : Theme.surface
    // "none", "close" or "back".
    readonly property string button: {
        if (kind === SheetProvider.Page)
            return "none"
        if (typeof popCallback !== "function" || !hasRouteBelow)
            return "close"
        return "back"
    }
    readonly property bool closeAtEnd: button === "close" && actions.length === 0
    property bool hasRouteBelow: false
    property bool scrolled: false

    // Closes the innermost page: through the sheet's pop callback when it has one, else by
    // popping the nearest page stack.
    function safeNestedPop(result) {
        if (typeof popCallback === "function")
            popCallback(result)
        else
            Navigator.pop(sheet, result)
    }

    function back() {
        if (typeof backHandler === "function")
            backHandler()
        else
            Navigator.pop(sheet)
    }

    function updateRouteBelow() {
        hasRouteBelow = Navigator.canPop(sheet) && Navigator.routeOf(sheet) !== null
                        && Navigator.routeOf(sheet).kind === "page"
    }

    Component.onCompleted: {
        updateRouteBelow()
        if (!scrollView)
            scrollView = Navigator.firstFlickable(bodyHolder)
    }


    Connections {
        target: sheet.floatingHeader ? sheet.scrollView : null
        function onContentYChanged() {
            sheet.scrolled = sheet.scrollView.contentY - sheet.scrollView.originY > 6
        }
    }

    // The bar's buttons: made here, shown by the bar.
    readonly property Item closeButton: IconButton {
            objectName: "sheetClose"
            iconName: "close"
            toolTip: L10n.close
            variant: sheet.bottomSheet ? IconButton.Tonal : IconButton.Standard
            onClicked: sheet.safeNestedPop(undefined)
        }
    // A page's own back button, as any pushed page has.
    readonly property Item autoBackButton: IconButton {
            objectName: "sheetAutoBack"
            iconName: "arrow_back"
            toolTip: L10n.back
            onClicked: Navigator.maybePop(sheet)
        }
    readonly property Item backButton: IconButton {
            objectName: "sheetBack"
            iconName: "arrow_back"
            toolTip: L10n.back
            variant: sheet.bottomSheet ? IconButton.Tonal : IconButton.Standard
            onClicked: sheet.back()
        }
    Component {
        id: actionButton
        IconButton {
            property var buttonData
            iconName: buttonData.iconName
            toolTip: buttonData.label || ""
            variant: sheet.bottomSheet ? IconButton.Tonal : IconButton.Standard
            onClicked: buttonData.onPressed()
        }
    }
    // One button per action, made when the actions change.
    readonly property var actionButtons: {
        const made = []
        for (let i = 0; i < actions.length; ++i)
            made.push(actionButton.createObject(sheet, {parent: null, buttonData: actions[i]}))
        return made
    }

    Component {
        id: titleBar
        Item {
            height: sheet.bottomSheet ? 48 : 56
            readonly property Item leadingButton: sheet.button === "close" && !sheet.closeAtEnd
                                                  ? sheet.closeButton
                                                  : sheet.button === "back" ? sheet.backButton
                                                  : sheet.button === "none" && Navigator.canPop(sheet)
                                                    ? sheet.autoBackButton : null
            Text {
                textFormat: Text.PlainText
                objectName: "sheetTitle"
                anchors.centerIn: parent
                width: Math.min(implicitWidth, parent.width - 2 * Math.max(leadingRow.width, trailingRow.width))
                text: sheet.title
                elide: Text.ElideRight
                color: Theme.onSurface
                font: sheet.bottomSheet ? Theme.adjustSize(Theme.titleLarge, -4) : Theme.titleLarge
            }
            Row {
                id: leadingRow
                x: sheet.bottomSheet ? 4 : 4
                anchors.verticalCenter: parent.verticalCenter
                children: parent.leadingButton ? [parent.leadingButton] : []
            }
            ActionRow {
                id: trailingRow
                anchors.right: parent.right
                anchors.rightMargin: sheet.bottomSheet ? 4 : 0
                anchors.verticalCenter: parent.verticalCenter
                items: {
                    if (sheet.closeAtEnd)
                        return [sheet.closeButton]
                    return sheet.actionButtons
                }
            }
        }
    }

    // Page and side sheet: the page scaffold with this bar.
    Loader {
        anchors.fill: parent
        active: !sheet.bottomSheet
        sourceComponent: CommonScaffold {
            appBar: titleBar
            isLoading: false
            Item {
                id: pageBody
                anchors.fill: parent
                Component.onCompleted: bodyHolder.parent = pageBody
            }
        }
    }

    // Bottom sheet: the handle, the bar and the body, standing or floating over it.
    Item {
        id: bottomFrame
        anchors.fill: parent
        visible: sheet.bottomSheet
        clip: true

        Rectangle {
            anchors.fill: parent
            color: sheet.backgroundColor
            radius: 28
        }
        Item {
            id: bottomBody
            anchors.fill: parent
            anchors.topMargin: sheet.floatingHeader ? 0 : header.height
        }
        Rectangle {
            id: header
            objectName: "sheetHeader"
            width: parent.width
            height: headerColumn.height
            radius: 28
            color: sheet.floatingHeader && sheet.scrolled ? Theme.opacity60(sheet.backgroundColor)
                                                         : sheet.backgroundColor
            Column {
                id: headerColumn
                width: parent.width
                topPadding: 6
                bottomPadding: 6
                Rectangle {
                    anchors.horizontalCenter: parent.horizontalCenter
                    width: 28
                    height: 4
                    radius: 2
                    color: Theme.onSurfaceVariant
                }
                Loader {
                    x: 4
                    width: parent.width - 8
                    active: sheet.bottomSheet
                    sourceComponent: titleBar
                }
            }
        }
    }

    Item {
        id: bodyHolder
        parent: sheet.bottomSheet ? bottomBody : sheet
        anchors.fill: parent
    }
}
