import QtQuick
import QtQuick.Controls.Material
import Lumeri.Kit
import Lumeri.Shell
import Lumeri.State

// The hosted workspace of desktop-sized windows: a 206 sidebar of the sections this build has,
// a header with the section's title, the connection pill, announcements and the theme toggle,
// and the selected section's screen, made afresh on every change of section.
Item {
    id: home
    objectName: "hostedDesktopHome"

    property DesktopShell shell: DesktopShell {}
    property HomeConnection connection: HomeConnection {}
    property url logo: "qrc:/assets/brand/logo.png"
    signal themeToggleRequested()

    // Whether the window has drawn the shell once.
    property bool framed: false
    Connections {
        target: home.Window.window
        enabled: !home.framed
        function onFrameSwapped() { home.framed = true }
    }

    Rectangle {
        anchors.fill: parent
        color: Theme.surfaceContainerLowest
    }

    Column {
        id: sidebar
        objectName: "desktopSidebar"
        width: 206
        height: parent.height
        topPadding: 18
        spacing: 2
        // The client's navigation: its entries are tabs, the current one checked.
        Accessible.role: Accessible.PageTabList
        Accessible.name: L10n.navigation

        Row {
            x: 16
            spacing: 10
            height: 52
            Rectangle {
                width: 36
                height: 36
                radius: 10
                anchors.verticalCenter: parent.verticalCenter
                color: Theme.primaryContainer
                clip: true
                Image {
                    anchors.fill: parent
                    visible: home.logo.toString().length > 0
                    source: home.logo
                    fillMode: Image.PreserveAspectCrop
                    sourceSize: Qt.size(72, 72)
                }
            }
            Column {
                anchors.verticalCenter: parent.verticalCenter
                TooltipText {
                    textFormat: Text.PlainText
                    width: 130
                    text: home.shell.siteName
                    font: Theme.toBold(Theme.titleSmall)
                    color: Theme.onSurface
                }
                Text {
                    textFormat: Text.PlainText
                    objectName: "desktopClientCaption"
                    text: L10n.hostedDesktopClient
                    font: Theme.labelSmall
                    color: Theme.onSurfaceVariant
                }
            }
        }
        Text {
            x: 18
            topPadding: 14
            bottomPadding: 6
            text: L10n.hostedDesktopWorkspace
            font: Theme.labelMedium
            color: Theme.onSurfaceVariant
        }
        Repeater {
            model: home.shell.sections
            Item {
                id: item
                required property var modelData
                readonly property bool selected: home.shell.selected === modelData.name
                objectName: "desktopSection-" + modelData.name
                x: 10
                width: sidebar.width - 20
                // A label too long for one line takes a second one rather than being cut. The
                // selected label is bold: the row is as high as its bold label, so that choosing
                // a section moves none of the others.
                height: Math.max(39, boldLabel.implicitHeight + 14)
                Accessible.role: Accessible.PageTab
                Accessible.name: modelData.label
                Accessible.checkable: true
                Accessible.checked: selected
                Accessible.onPressAction: home.shell.selectSection(modelData.name)
                Rectangle {
                    anchors.fill: parent
                    radius: 10
                    color: item.selected ? Theme.alpha(Theme.primaryContainer, 0.62) : "transparent"
                }
                Rectangle {
                    x: 0
                    anchors.verticalCenter: parent.verticalCenter
                    width: 3
                    height: item.selected ? 22 : 0
                    radius: 1.5
                    color: Theme.primary
                    Behavior on height { NumberAnimation { duration: 180 } }
                }
                Row {
                    x: 14
                    anchors.verticalCenter: parent.verticalCenter
                    spacing: 12
                    Icon {
                        anchors.verticalCenter: parent.verticalCenter
                        name: item.modelData.icon
                        size: 18
                        color: item.selected ? Theme.primary : Theme.onSurfaceVariant
                    }
                    // A label longer still shows whole in its tooltip.
                    TooltipText {
                        id: label
                        objectName: "desktopSectionLabel"
                        textFormat: Text.PlainText
                        width: item.width - 50
                        wrapMode: Text.Wrap
                        maximumLineCount: 2
                        anchors.verticalCenter: parent.verticalCenter
                        text: item.modelData.label
                        font: item.selected ? Theme.toBold(Theme.labelLarge) : Theme.labelLarge
                        color: item.selected ? Theme.primary : Theme.onSurfaceVariant
                    }
                }
                Text {
                    id: boldLabel
                    visible: false
                    width: label.width
                    textFormat: Text.PlainText
                    text: item.modelData.label
                    font: Theme.toBold(Theme.labelLarge)
                    wrapMode: Text.Wrap
                    maximumLineCount: 2
                }
                MouseArea {
                    anchors.fill: parent
                    cursorShape: Qt.PointingHandCursor
                    onClicked: home.shell.selectSection(item.modelData.name)
                }
            }
        }
    }
    Item {
        objectName: "desktopAccountCard"
        x: 10
        width: 186
        height: 56
        anchors.bottom: parent.bottom
        anchors.bottomMargin: 14
        Rectangle {
            anchors.fill: parent
            radius: 12
            color: Theme.surfaceContainer
        }
        Row {
            x: 10
            anchors.verticalCenter: parent.verticalCenter
            spacing: 10
            Rectangle {
                width: 32
                height: 32
                radius: 9
                color: Theme.primary
                Text {
                    textFormat: Text.PlainText
                    objectName: "desktopAvatar"
                    anchors.centerIn: parent
                    text: home.shell.avatar
                    font: Theme.toBold(Theme.titleSmall)
                    color: Theme.onPrimary
                }
            }
            Column {
                anchors.verticalCenter: parent.verticalCenter
                TooltipText {
                    textFormat: Text.PlainText
                    objectName: "desktopAccountName"
                    width: 124
                    text: home.shell.accountName
                    font: Theme.toBold(Theme.labelLarge)
                    color: Theme.onSurface
                }
                TooltipText {
                    textFormat: Text.PlainText
                    width: 124
                    text: (L10n.localeName, home.shell.planText)
                    font: Theme.labelSmall
                    color: Theme.onSurfaceVariant
                }
            }
        }
    }
    Rectangle {
        x: sidebar.width
        width: 1
        height: parent.height
        color: Theme.alpha(Theme.outlineVariant, 0.62)
    }

    Item {
        id: content
        x: sidebar.width + 1
        width: parent.width - x
        height: parent.height

        Item {
            id: header
            objectName: "desktopHeader"
            width: parent.width
            height: 66
            Column {
                x: 24
                anchors.verticalCenter: parent.verticalCenter
                width: parent.width - x - actions.width - 40
                Text {
                    textFormat: Text.PlainText
                    objectName: "desktopHeaderTitle"
                    text: home.shell.title
                    font.pointSize: 18
                    font.weight: 800
                    color: Theme.onSurface
                }
                TooltipText {
                    textFormat: Text.PlainText
                    width: parent.width
                    text: home.shell.subtitle
                    font.pointSize: 10
                    color: Theme.onSurfaceVariant
                }
            }
            Row {
                id: actions
                anchors.right: parent.right
                anchors.rightMargin: 24
                anchors.verticalCenter: parent.verticalCenter
                spacing: 8
                Rectangle {
                    objectName: "desktopHeaderStatus"
                    height: 32
                    width: pill.implicitWidth + 28
                    radius: 16
                    color: home.connection.started ? Theme.alpha(Theme.primaryContainer, 0.6)
                                                   : Theme.surfaceContainerHigh
                    Row {
                        id: pill
                        anchors.centerIn: parent
                        spacing: 7
                        Rectangle {
                            anchors.verticalCenter: parent.verticalCenter
                            width: 7
                            height: 7
                            radius: 3.5
                            color: home.connection.started ? Theme.primary : Theme.onSurfaceVariant
                        }
                        Text {
                            textFormat: Text.PlainText
                            text: home.connection.started ? L10n.connected : L10n.disconnected
                            font: Theme.toBold(Theme.labelMedium)
                            color: home.connection.started ? Theme.primary : Theme.onSurfaceVariant
                        }
                    }
                }
                HeaderButton {
                    objectName: "desktopHeaderNotices"
                    visible: Pages.has("notices")
                    icon: "notifications"
                    tip: L10n.hostedNoticeCenter
                    onTapped: Navigator.push(home, Pages.url("notices"))
                }
                HeaderButton {
                    objectName: "desktopHeaderTheme"
                    icon: Theme.dark ? "light_mode" : "dark_mode"
                    tip: L10n.themeMode
                    onTapped: home.themeToggleRequested()
                }
            }
        }
        // The selected section's screen, built afresh on each change of section. The dashboard
        // is built in the background once the shell's own frame is on the screen, so that the
        // window shows its sidebar and header at once.
        GuardedLoader {
            objectName: "desktopSectionScreen"
            y: header.height
            width: parent.width
            height: parent.height - header.height
            active: home.framed && home.shell.selected === "dashboard"
            asynchronous: true
            sourceComponent: dashboardScreen
        }
        // The other sections: the shell's own screens get the shell; the account module's
        // screens are made in their embedded form, the body alone under this header.
        GuardedLoader {
            objectName: "desktopSectionPage"
            y: header.height
            width: parent.width
            height: parent.height - header.height
            readonly property string section: home.shell.selected !== "dashboard"
                                              ? home.shell.selected : ""
            onSectionChanged: load()
            Component.onCompleted: load()
            onLoaded: if (item.shell !== undefined) item.shell = home.shell // qmllint disable type
            function load() {
                const entry = home.shell.sections.find(s => s.name === section)
                if (!entry)
                    setSource("")
                else
                    setSource(entry.url, entry.embedded ? {embedded: true} : {})
            }
        }
        Component {
            id: dashboardScreen
            Item {
                DesktopDashboard {
                    anchors.fill: parent
                    connection: home.connection
                    shell: home.shell
                    onOpenNodes: home.shell.selectSection("nodes")
                    onOpenStore: home.shell.selectSection("store")
                }
                // The support chat's floating launcher over the section, where the account
                // screens are built.
                GuardedLoader {
                    objectName: "desktopSupportLauncher"
                    anchors.fill: parent
                    active: Pages.has("supportLauncher")
                    source: active ? Pages.url("supportLauncher") : ""
                }
            }
        }
    }

    component HeaderButton: Rectangle {
        id: headerButton
        property string icon
        property string tip
        signal tapped()
        width: 32
        height: 32
        radius: 9
        color: hover.hovered ? Theme.surfaceContainerHighest : Theme.surfaceContainerHigh
        Accessible.role: Accessible.Button
        Accessible.name: tip
        Accessible.onPressAction: tapped()
        Icon {
            anchors.centerIn: parent
            name: headerButton.icon
            size: 18
            color: Theme.onSurfaceVariant
        }
        HoverHandler { id: hover }
        PlainToolTip {
            visible: hover.hovered
            text: headerButton.tip
        }
        TapHandler { onTapped: headerButton.tapped() }
    }
}
