import QtQuick
import QtQuick.Controls.Material
import Lumeri.Kit
import Lumeri.Settings

// About: the brand block (five quick taps on it switch developer mode on), the contributors,
// the update check and, outside hosted mode, the brand's links. An up-to-date answer in hosted
// mode shows a banner that goes away by itself after 3 s.
SettingsPage {
    id: page
    objectName: "aboutView"
    title: L10n.about
    readonly property bool hosted: SettingsEnvironment.hostedMode
    readonly property AboutState about: AboutState {}
    // The brand's own entries.
    readonly property var contributors: [
        {name: about.displayName},
        {name: about.displayName + " Community"}
    ]

    Rectangle {
        objectName: "updateBanner"
        visible: page.about.bannerVisible
        x: 16
        width: parent.width - 32
        height: visible ? 56 : 0
        radius: 12
        color: Theme.surfaceContainerHigh
        Row {
            anchors.fill: parent
            anchors.leftMargin: 16
            spacing: 12
            Icon {
                anchors.verticalCenter: parent.verticalCenter
                name: "check_circle"
                color: "#2e7d32"
            }
            Text {
                anchors.verticalCenter: parent.verticalCenter
                width: parent.width - 100
                text: "当前应用已经是最新版本了"
                font: Theme.bodyMedium
                color: Theme.onSurface
                elide: Text.ElideRight
            }
        }
        IconButton {
            objectName: "bannerClose"
            anchors.right: parent.right
            anchors.verticalCenter: parent.verticalCenter
            iconName: "close"
            onClicked: page.about.dismissBanner()
        }
    }

    Item {
        objectName: "brandBlock"
        width: parent.width
        height: brandColumn.height + 32
        Column {
            id: brandColumn
            x: 16
            y: 16
            width: parent.width - 32
            spacing: 12
            Row {
                spacing: 16
                Image {
                    width: 64
                    height: 64
                    source: page.about.logo
                    sourceSize: Qt.size(128, 128)
                    fillMode: Image.PreserveAspectFit
                }
                Column {
                    anchors.verticalCenter: parent.verticalCenter
                    spacing: 4
                    Text {
                        text: page.about.displayName
                        font: Theme.headlineSmall
                        color: Theme.onSurface
                    }
                    Text {
                        objectName: "versionText"
                        text: page.about.version
                        font: Theme.labelLarge
                        color: Theme.onSurfaceVariant
                    }
                }
            }
            Text {
                width: parent.width
                text: L10n.desc
                font: Theme.bodySmall
                color: Theme.onSurfaceVariant
                wrapMode: Text.Wrap
            }
        }
        TapHandler {
            onTapped: page.about.tap()
        }
    }

    ListHeader { width: parent.width; title: L10n.otherContributors }
    Flickable {
        width: parent.width
        height: 72
        contentWidth: avatars.width + 32
        flickableDirection: Flickable.HorizontalFlick
        clip: true
        Row {
            id: avatars
            x: 16
            spacing: 24
            Repeater {
                model: page.contributors
                Column {
                    required property var modelData
                    spacing: 4
                    Rectangle {
                        anchors.horizontalCenter: parent.horizontalCenter
                        width: 36
                        height: 36
                        radius: 18
                        color: Theme.primaryContainer
                        clip: true
                        Image {
                            anchors.fill: parent
                            source: page.about.logo
                            sourceSize: Qt.size(72, 72)
                            fillMode: Image.PreserveAspectFit
                        }
                    }
                    Text {
                        anchors.horizontalCenter: parent.horizontalCenter
                        text: modelData.name
                        font: Theme.bodySmall
                        color: Theme.onSurfaceVariant
                    }
                }
            }
        }
    }

    ListHeader { width: parent.width; title: L10n.more }
    ListItem {
        objectName: "checkUpdateRow"
        width: parent.width
        title: L10n.checkUpdate
        leading: Item {
            width: 24
            height: 24
            Icon {
                anchors.centerIn: parent
                visible: !page.about.checking
                name: "system_update_alt"
            }
            BusyIndicator {
                anchors.fill: parent
                padding: 0
                visible: page.about.checking
                running: visible
            }
        }
        tappable: !page.about.checking
        onTapped: page.about.checkUpdate(page.hosted)
    }
    Repeater {
        model: page.hosted ? [] : page.about.links()
        ListItem {
            required property var modelData
            objectName: "link_" + modelData.title
            width: parent ? parent.width : 0
            title: modelData.title
            leading: Icon { name: "link" }
            tappable: true
            onTapped: page.about.openLink(modelData.url)
        }
    }
}
