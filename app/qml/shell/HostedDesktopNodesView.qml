import QtQuick
import QtQuick.Controls.Material
import Lumeri.Kit
import Lumeri.Shell

// The desktop shell's nodes section: the toolbar, then the shown group's nodes in one list with
// section headers. One ListView over the state's model, so a group of thousands of nodes makes
// delegates only for the rows in view.
Item {
    id: view
    objectName: "hostedDesktopNodesView"

    property DesktopShell shell
    property NodePageState page: NodePageState {}

    Connections {
        target: view.page
        function onNodeSelected() {
            if (view.shell)
                view.shell.selectSection("dashboard")
        }
    }

    Rectangle {
        objectName: "desktopNodesProgress"
        visible: view.page.loading
        width: parent.width
        height: 2
        z: 2
        color: Theme.alpha(Theme.primary, 0.3)
        Rectangle {
            id: bar
            width: parent.width * 0.3
            height: parent.height
            color: Theme.primary
            NumberAnimation on x {
                from: -bar.width
                to: view.width
                duration: 1200
                loops: Animation.Infinite
                running: view.page.loading
            }
        }
    }

    Row {
        id: toolbar
        x: 24
        y: 20
        width: parent.width - 48
        height: 48
        spacing: 10
        Column {
            width: parent.width - 2 * (40 + parent.spacing)
            anchors.verticalCenter: parent.verticalCenter
            spacing: 2
            Text {
                width: parent.width
                text: L10n.localeName, L10n.hostedNodeList
                font.pixelSize: 22
                font.weight: 700
                font.letterSpacing: -0.3
                elide: Text.ElideRight
                color: Theme.onSurface
            }
            Text {
                textFormat: Text.PlainText
                width: parent.width
                text: view.page.hint(L10n.localeName)
                font: Theme.bodySmall
                elide: Text.ElideRight
                color: Theme.onSurfaceVariant
            }
        }
        ToolbarButton {
            objectName: "desktop-nodes-server-refresh"
            tip: (L10n.localeName, L10n.sync)
            icon: "sync"
            busy: view.page.refreshing
            enabled: view.page.canRefresh
            onTapped: view.page.reloadNodes()
        }
        ToolbarButton {
            objectName: "desktop-nodes-delay-test"
            tip: (L10n.localeName, L10n.delayTest)
            icon: "speed"
            busy: view.page.testing
            enabled: view.page.canTest
            onTapped: view.page.testGroup()
        }
    }

    ListView {
        id: list
        objectName: "desktopNodesList"
        x: 24
        y: toolbar.y + toolbar.height + 14
        width: parent.width - 48
        height: parent.height - y
        visible: count > 0
        clip: true
        model: view.page.model
        reuseItems: true
        boundsBehavior: Flickable.StopAtBounds
        section.property: "section"
        section.delegate: Item {
            required property string section
            width: list.width
            height: 44
            Text {
                textFormat: Text.PlainText
                anchors.left: parent.left
                anchors.leftMargin: 4
                anchors.bottom: parent.bottom
                anchors.bottomMargin: 8
                text: parent.section
                font: Theme.toBold(Theme.titleSmall)
                color: Theme.onSurface
            }
            Text {
                textFormat: Text.PlainText
                objectName: "desktopNodesSectionCount"
                anchors.right: parent.right
                anchors.rightMargin: 4
                anchors.bottom: parent.bottom
                anchors.bottomMargin: 8
                text: view.page.sectionCount(parent.section, view.page.strategyCount, view.page.nodeCount)
                font: Theme.labelMedium
                color: Theme.onSurfaceVariant
            }
        }
        delegate: Rectangle {
            id: row
            required property int index
            required property string name
            required property string displayName
            required property string flag
            required property string delayText
            required property int delayKind
            required property bool selected
            required property string section
            readonly property bool first: index === 0
                                          || ListView.previousSection !== ListView.section
            readonly property bool last: index === list.count - 1
                                         || ListView.nextSection !== ListView.section
            objectName: "desktopNodeRow-" + name
            width: list.width
            height: 58
            // A node to choose: its name and delay, checked when it is the selected one.
            Accessible.role: Accessible.RadioButton
            Accessible.name: displayName
            Accessible.description: delayText
            Accessible.checkable: true
            Accessible.checked: selected
            Accessible.onPressAction: if (view.page.rowsEnabled) view.page.selectNode(index)
            // The section's box: a border around the group of rows, rounded at its two ends.
            color: Theme.surfaceContainerLow
            Rectangle {
                anchors.fill: parent
                color: row.selected ? Theme.alpha(Theme.primaryContainer, 0.48) : "transparent"
                Behavior on color { ColorAnimation { duration: 200 } }
            }
            Rectangle {
                width: 1
                height: parent.height
                color: Theme.alpha(Theme.outlineVariant, 0.72)
            }
            Rectangle {
                x: parent.width - 1
                width: 1
                height: parent.height
                color: Theme.alpha(Theme.outlineVariant, 0.72)
            }
            Rectangle {
                visible: row.first
                width: parent.width
                height: 1
                color: Theme.alpha(Theme.outlineVariant, 0.72)
            }
            Rectangle {
                x: row.last ? 0 : 62
                y: parent.height - 1
                width: parent.width - x
                height: 1
                color: Theme.alpha(Theme.outlineVariant, row.last ? 0.72 : 0.58)
            }
            Row {
                x: 14
                width: parent.width - 28
                height: parent.height
                spacing: 12
                Text {
                    textFormat: Text.PlainText
                    width: 32
                    anchors.verticalCenter: parent.verticalCenter
                    horizontalAlignment: Text.AlignHCenter
                    text: row.flag
                    font.family: Theme.emojiFamily
                    font.pixelSize: 21
                }
                Text {
                    id: label
                    textFormat: Text.PlainText
                    width: parent.width - 32 - 68 - 20 - 3 * parent.spacing
                    anchors.verticalCenter: parent.verticalCenter
                    text: row.displayName
                    font: Theme.withWeight(Theme.bodyLarge, row.selected ? 700 : 600)
                    elide: Text.ElideRight
                    color: Theme.onSurface
                    HoverHandler { id: labelHover }
                    PlainToolTip {
                        visible: labelHover.hovered && label.truncated
                        text: row.displayName
                    }
                }
                Text {
                    textFormat: Text.PlainText
                    objectName: "desktopNodeDelay"
                    width: 68
                    anchors.verticalCenter: parent.verticalCenter
                    horizontalAlignment: Text.AlignRight
                    text: row.delayText
                    font: Theme.toBold(Theme.labelLarge)
                    color: row.delayKind < 0 ? Theme.error
                         : row.delayKind > 0 ? Theme.primary : Theme.onSurfaceVariant
                }
                Icon {
                    anchors.verticalCenter: parent.verticalCenter
                    name: row.selected ? "check_circle" : "radio_button_unchecked"
                    size: 20
                    color: row.selected ? Theme.primary : Theme.outlineVariant
                    Behavior on opacity { NumberAnimation { duration: 160 } }
                }
            }
            TapHandler {
                enabled: view.page.rowsEnabled
                onTapped: view.page.selectNode(row.index)
            }
        }
    }

    Column {
        objectName: "desktopNodesEmpty"
        visible: list.count === 0
        anchors.centerIn: parent
        spacing: 10
        Icon {
            anchors.horizontalCenter: parent.horizontalCenter
            name: "hub"
            size: 44
            color: Theme.onSurfaceVariant
        }
        Text {
            textFormat: Text.PlainText
            anchors.horizontalCenter: parent.horizontalCenter
            text: (L10n.localeName, view.page.emptyText)
            font: Theme.bodyLarge
            color: Theme.onSurfaceVariant
        }
    }

    component ToolbarButton: Item {
        id: button
        property string tip
        property string icon
        property bool busy
        signal tapped()
        width: 40
        height: 40
        anchors.verticalCenter: parent ? parent.verticalCenter : undefined
        Rectangle {
            anchors.fill: parent
            radius: 20
            color: Theme.secondaryContainer
            opacity: button.enabled ? 1 : 0.5
        }
        Icon {
            anchors.centerIn: parent
            visible: !button.busy
            name: button.icon
            size: 21
            color: Theme.onSecondaryContainer
        }
        // The ring fills its 18 px: the style's own padding would leave a speck of 6.
        BusyIndicator {
            objectName: "toolbarBusy"
            anchors.centerIn: parent
            visible: button.busy
            running: button.busy
            width: 18
            height: 18
            padding: 0
        }
        HoverHandler { id: buttonHover }
        PlainToolTip {
            visible: buttonHover.hovered
            text: button.tip
        }
        TapHandler {
            enabled: button.enabled
            onTapped: button.tapped()
        }
        Accessible.role: Accessible.Button
        Accessible.name: tip
        Accessible.onPressAction: if (button.enabled) button.tapped()
    }
}
