import QtQuick
import QtQuick.Controls.Material
import QtQuick.Window
import Lumeri.Kit

// The frame every dialog of the client shares: the title, the content in a scrolling box
// (view width − 40 limited to 0..300 wide, at most the smaller of view height − 40 and 500
// high, following the window as it is resized) and the actions at the end. Shown through
// Navigator.showDialog; closes with Navigator.pop(dialog, value).
FocusScope {
    id: dialog

    property string title
    default property alias content: contentColumn.data
    // The buttons along the bottom edge.
    property list<Item> actions
    property real contentLeftPadding: 24
    property real contentRightPadding: 24
    property real contentTopPadding: 16
    property real contentBottomPadding: 24
    readonly property alias contentFlickable: flick
    readonly property real contentBoxWidth: KitLayout.dialogContentWidth(Window.width)
    readonly property real contentBoxMaxHeight: KitLayout.dialogContentMaxHeight(Window.height)

    // Closes the dialog with a value (undefined: none).
    function close(value) {
        Navigator.pop(dialog, value)
    }

    width: contentBoxWidth + contentLeftPadding + contentRightPadding
    height: frame.implicitHeight
    implicitWidth: width
    implicitHeight: height

    Rectangle {
        anchors.fill: parent
        radius: 28
        color: Theme.surfaceContainerHigh
    }

    Column {
        id: frame
        width: parent.width
        topPadding: 24
        bottomPadding: dialog.actions.length > 0 ? 20 : 8

        Text {
            textFormat: Text.PlainText
            x: 24
            width: parent.width - 48
            text: dialog.title
            font: Theme.headlineSmall
            color: Theme.onSurface
            wrapMode: Text.Wrap
        }
        Flickable {
            id: flick
            objectName: "dialogContent"
            x: dialog.contentLeftPadding
            width: dialog.contentBoxWidth
            height: Math.min(contentHeight, dialog.contentBoxMaxHeight)
            contentWidth: width
            contentHeight: contentColumn.height + dialog.contentTopPadding + dialog.contentBottomPadding
            clip: true
            boundsBehavior: Flickable.StopAtBounds
            ScrollBar.vertical: ScrollBar {}
            Column {
                id: contentColumn
                y: dialog.contentTopPadding
                width: parent.width
            }
        }
        Item {
            visible: dialog.actions.length > 0
            width: parent.width
            height: actionRow.height
            Row {
                id: actionRow
                anchors.right: parent.right
                anchors.rightMargin: 24
                spacing: 8
                children: dialog.actions
            }
        }
    }
}
