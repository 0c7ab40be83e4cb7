pragma ComponentBehavior: Bound

import QtQuick
import QtQuick.Controls.Material
import Lumeri.Kit
import Lumeri.Shell

// The only page of the bare frame after a failed start: what went wrong, the report's id, log
// path and call record, and a button that copies them for the support team. Uses no provider,
// catalogue or theme manager: the toolkit's default light theme and fixed texts; of the kit only
// the icon font.
Page {
    id: screen
    objectName: "initErrorScreen"

    property alias error: report.error
    property alias stackTrace: report.stackTrace
    property alias logPath: report.logPath
    property alias errorId: report.errorId
    readonly property color errorColor: Material.color(Material.Red, Material.Shade700)
    readonly property bool dark: Material.theme === Material.Dark

    function withAlpha(c, a) {
        return Qt.rgba(c.r, c.g, c.b, a)
    }

    InitErrorReport { id: report }

    header: ToolBar {
        Material.background: screen.errorColor
        Material.elevation: 0
        Label {
            anchors.fill: parent
            leftPadding: 16
            verticalAlignment: Text.AlignVCenter
            text: L10n.hostedStartupFailed
            color: "white"
            font.pixelSize: 20
        }
    }

    Flickable {
        id: flick
        anchors.fill: parent
        contentHeight: column.height + 16 + 80
        clip: true
        ScrollBar.vertical: ScrollBar {}

        Column {
            id: column
            x: 16
            y: 16
            width: flick.width - 32
            spacing: 0

            Row {
                width: parent.width
                spacing: 12
                Icon {
                    name: "warning"
                    size: 32
                    color: screen.errorColor
                }
                Label {
                    width: parent.width - 44
                    anchors.verticalCenter: parent.verticalCenter
                    wrapMode: Text.Wrap
                    font.pixelSize: 16
                    font.bold: true
                    text: L10n.hostedStartupFailedDetail
                }
            }
            Item { width: 1; height: 24 }
            Heading { text: L10n.hostedErrorMessage }
            Rectangle {
                width: parent.width
                height: message.implicitHeight + 24
                radius: 8
                color: screen.withAlpha(Material.color(Material.Red, Material.Shade100), 0.5)
                border.color: screen.withAlpha(screen.errorColor, 0.5)
                TextEdit {
                    id: message
                    textFormat: TextEdit.PlainText
                    objectName: "initErrorMessage"
                    x: 12
                    y: 12
                    width: parent.width - 24
                    readOnly: true
                    selectByMouse: true
                    wrapMode: Text.Wrap
                    text: report.userMessage
                    color: Material.color(Material.Red, Material.Shade900)
                    font.weight: Font.DemiBold
                    font.pixelSize: 14
                }
            }
            Item { width: 1; height: 16 }
            Heading { text: L10n.hostedErrorId }
            Value { objectName: "initErrorId"; text: report.errorId }
            Item { width: 1; height: 16; visible: logSection.visible }
            Column {
                id: logSection
                objectName: "initErrorLogSection"
                width: parent.width
                visible: report.logPath.length > 0
                Heading { text: L10n.hostedDiagnosticLogTitle }
                Value { text: report.logPath }
            }
            Item { width: 1; height: 24 }
            Heading { text: L10n.hostedCallStack }
            Rectangle {
                width: parent.width
                height: trace.implicitHeight + 24
                radius: 8
                color: screen.dark ? "#212121" : "#EEEEEE"
                border.color: Qt.rgba(0.5, 0.5, 0.5, 0.5)
                TextEdit {
                    id: trace
                    textFormat: TextEdit.PlainText
                    x: 12
                    y: 12
                    width: parent.width - 24
                    readOnly: true
                    selectByMouse: true
                    wrapMode: Text.WrapAnywhere
                    text: report.stackTrace
                    font.family: "monospace"
                    font.pixelSize: 12
                    color: screen.dark ? "#E0E0E0" : "#212121"
                }
            }
        }
    }

    Rectangle {
        id: copyButton
        objectName: "initErrorCopy"
        anchors.right: parent.right
        anchors.bottom: parent.bottom
        anchors.margins: 16
        width: copyRow.implicitWidth + 40
        height: 56
        radius: 16
        color: screen.errorColor
        Accessible.role: Accessible.Button
        Accessible.name: copyLabel.text
        Row {
            id: copyRow
            anchors.centerIn: parent
            spacing: 10
            Icon {
                anchors.verticalCenter: parent.verticalCenter
                name: "content_copy"
                size: 20
                color: "white"
            }
            Label {
                id: copyLabel
                anchors.verticalCenter: parent.verticalCenter
                text: L10n.hostedCopyErrorDetails
                color: "white"
                font.pixelSize: 14
                font.weight: Font.Medium
            }
        }
        MouseArea {
            anchors.fill: parent
            cursorShape: Qt.PointingHandCursor
            onClicked: {
                report.copy()
                snack.show()
            }
        }
    }

    Rectangle {
        id: snack
        objectName: "initErrorCopied"
        function show() {
            visible = true
            hideTimer.restart()
        }
        visible: false
        anchors.horizontalCenter: parent.horizontalCenter
        anchors.bottom: copyButton.top
        anchors.bottomMargin: 12
        width: snackText.implicitWidth + 32
        height: 44
        radius: 4
        color: "#323232"
        Label {
            id: snackText
            anchors.centerIn: parent
            text: L10n.hostedErrorDetailsCopied
            color: "white"
        }
        Timer {
            id: hideTimer
            interval: 2000
            onTriggered: snack.visible = false
        }
    }

    component Heading: Label {
        bottomPadding: 8
        font.pixelSize: 15
        font.bold: true
    }
    component Value: TextEdit {
        width: parent ? parent.width : 0
        readOnly: true
        selectByMouse: true
        wrapMode: Text.WrapAnywhere
        font.pixelSize: 14
        color: screen.dark ? "white" : "#1C1B1F"
    }
}
