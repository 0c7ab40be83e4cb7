import QtQuick
import QtQuick.Controls
import Lumeri.Kit

// The body of a hosted list page: a spinner while the first load runs, an error card with retry
// when nothing could be loaded, an empty state, else the rows in a list that is pulled down to
// refresh. The page gives the rows (a model whose delegates make only the rows in view) with
// their delegate and the texts of its states.
Item {
    id: body

    property string shown: "loading"
    property string errorText
    property QtObject model: null
    property Component delegate
    property Component header: null
    property string keyPrefix
    property string emptyIcon: "inbox"
    property string emptyTitle
    property string emptyHint
    property string emptyActionText
    property string emptyActionIcon: "add"
    property bool refreshing: false

    signal refreshRequested()
    signal emptyAction()

    CommonCircleLoading {
        anchors.centerIn: parent
        visible: body.shown === "loading"
    }

    MobileGlassCard {
        objectName: body.keyPrefix + "-error"
        visible: body.shown === "error"
        anchors.centerIn: parent
        width: Math.min(parent.width - 40, 380)
        padding: 24
        Column {
            width: parent.width
            spacing: 12
            Icon {
                anchors.horizontalCenter: parent.horizontalCenter
                name: "cloud_off"
                size: 40
                color: Theme.error
            }
            Text {
                width: parent.width
                horizontalAlignment: Text.AlignHCenter
                wrapMode: Text.Wrap
                textFormat: Text.PlainText
                text: body.errorText
                font: Theme.bodyMedium
                color: Theme.onSurface
            }
            TextButton {
                objectName: body.keyPrefix + "-retry"
                anchors.horizontalCenter: parent.horizontalCenter
                iconName: "refresh"
                text: L10n.update
                onClicked: body.refreshRequested()
            }
        }
    }

    Column {
        objectName: body.keyPrefix + "-empty"
        visible: body.shown === "empty"
        anchors.centerIn: parent
        width: Math.min(parent.width - 40, 380)
        spacing: 10
        Icon {
            anchors.horizontalCenter: parent.horizontalCenter
            name: body.emptyIcon
            size: 48
            color: Theme.onSurfaceVariant
        }
        Text {
            textFormat: Text.PlainText
            width: parent.width
            horizontalAlignment: Text.AlignHCenter
            text: body.emptyTitle
            font: Theme.toBold(Theme.titleMedium)
            color: Theme.onSurface
        }
        Text {
            textFormat: Text.PlainText
            width: parent.width
            horizontalAlignment: Text.AlignHCenter
            wrapMode: Text.Wrap
            text: body.emptyHint
            font: Theme.bodyMedium
            color: Theme.onSurfaceVariant
        }
        TextButton {
            objectName: body.keyPrefix + "-empty-action"
            visible: body.emptyActionText.length > 0
            anchors.horizontalCenter: parent.horizontalCenter
            iconName: body.emptyActionIcon
            text: body.emptyActionText
            onClicked: body.emptyAction()
        }
    }

    ListView {
        id: list
        objectName: body.keyPrefix + "-list"
        // Rows stay readable on a wide window: at most 792 wide, centred.
        anchors.top: parent.top
        anchors.bottom: parent.bottom
        anchors.horizontalCenter: parent.horizontalCenter
        width: Math.min(parent.width, 792)
        visible: body.shown === "list"
        topMargin: 6
        bottomMargin: 24
        spacing: 12
        clip: true
        model: body.model
        header: body.header
        delegate: body.delegate
        boundsBehavior: Flickable.DragOverBounds
        onDragEnded: if (contentY < originY - 72) body.refreshRequested()
        ScrollBar.vertical: CommonScrollBar {}
    }
}
