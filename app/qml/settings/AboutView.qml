pragma ComponentBehavior: Bound

import QtQuick
import QtQuick.Controls.Material
import Lumeri.Kit
import Lumeri.Settings

// About: the brand block (five quick taps on it switch developer mode on), the contributors,
// the update check and, outside hosted mode, the brand's links. An up-to-date answer in hosted
// mode shows a banner that goes away by itself after 3 s. A window 600 wide or less shows the
// narrow layout instead: the logo card (the logo takes the taps), then feedback, share and the
// update check in one glass card, the banner floating over them.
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

    Column {
        objectName: "aboutWide"
        visible: !page.compact
        width: parent.width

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
                    text: L10n.hostedAlreadyLatest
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
                toolTip: L10n.close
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
                            textFormat: Text.PlainText
                            text: page.about.displayName
                            font: Theme.headlineSmall
                            color: Theme.onSurface
                        }
                        Text {
                            textFormat: Text.PlainText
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
                        id: contributor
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
                            textFormat: Text.PlainText
                            anchors.horizontalCenter: parent.horizontalCenter
                            text: contributor.modelData.name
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

    Column {
        objectName: "aboutNarrow"
        visible: page.compact
        width: parent.width
        spacing: 18

        MobileGlassCard {
            objectName: "aboutLogoCard"
            x: 20
            width: parent.width - 40
            padding: 20
            contentItem: Column {
                spacing: 10
                Image {
                    objectName: "narrowLogo"
                    anchors.horizontalCenter: parent.horizontalCenter
                    width: 112
                    height: 112
                    source: page.about.logo
                    sourceSize: Qt.size(224, 224)
                    fillMode: Image.PreserveAspectFit
                    TapHandler {
                        onTapped: page.about.tap()
                    }
                }
                Text {
                    textFormat: Text.PlainText
                    width: parent.width
                    horizontalAlignment: Text.AlignHCenter
                    text: page.about.displayName
                    font: Theme.headlineSmall
                    color: Theme.onSurface
                    wrapMode: Text.Wrap
                }
                Text {
                    textFormat: Text.PlainText
                    objectName: "narrowNotice"
                    width: parent.width
                    horizontalAlignment: Text.AlignHCenter
                    text: (L10n.localeName, L10n.hostedAboutNoServers(page.about.displayName) + "\n"
                          + L10n.hostedAboutContactProvider)
                    font: Theme.bodySmall
                    color: Theme.onSurfaceVariant
                    wrapMode: Text.Wrap
                    lineHeight: 1.2
                }
                Text {
                    textFormat: Text.PlainText
                    objectName: "narrowVersion"
                    width: parent.width
                    horizontalAlignment: Text.AlignHCenter
                    text: "v" + page.about.version
                    font: Theme.labelLarge
                    color: Theme.onSurfaceVariant
                    elide: Text.ElideRight
                }
            }
        }

        MobileGlassSection {
            width: parent.width
            Repeater {
                model: [
                    {key: "feedback", icon: "feedback", title: L10n.hostedFeedback},
                    {key: "share", icon: "share", title: (L10n.localeName, L10n.hostedShareApp(page.about.displayName))},
                    {key: "update", icon: "system_update_alt", title: L10n.checkUpdate}
                ]
                ListItem {
                    id: narrowRow
                    required property var modelData
                    objectName: "narrow_" + modelData.key
                    width: parent ? parent.width : 0
                    title: modelData.title
                    leading: Rectangle {
                        width: 36
                        height: 36
                        radius: 10
                        color: Theme.primary
                        Icon {
                            anchors.centerIn: parent
                            name: narrowRow.modelData.icon
                            size: 20
                            color: Theme.onPrimary
                        }
                    }
                    trailing: Item {
                        width: 24
                        height: 24
                        readonly property bool busy: narrowRow.modelData.key === "update" && page.about.checking
                        Icon {
                            anchors.centerIn: parent
                            visible: !parent.busy
                            name: "chevron_right"
                            color: Theme.onSurfaceVariant
                        }
                        BusyIndicator {
                            anchors.fill: parent
                            padding: 0
                            visible: parent.busy
                            running: visible
                        }
                    }
                    tappable: modelData.key !== "update" || !page.about.checking
                    onTapped: {
                        if (modelData.key === "feedback")
                            page.about.feedback(page.hosted)
                        else if (modelData.key === "share")
                            page.about.share()
                        else
                            page.about.checkUpdate(page.hosted)
                    }
                }
            }
        }
    }

    // The narrow layout's banner floats over the content.
    Rectangle {
        objectName: "narrowUpdateBanner"
        parent: page
        z: 10
        visible: page.compact && page.about.bannerVisible
        x: 16
        y: 70
        width: page.width - 32
        height: 56
        radius: 12
        color: Theme.surfaceContainerHigh
        border.color: Theme.outlineVariant
        border.width: 1
        Icon {
            id: narrowBannerIcon
            x: 16
            anchors.verticalCenter: parent.verticalCenter
            name: "check_circle"
            color: "#2e7d32"
        }
        Text {
            anchors.verticalCenter: parent.verticalCenter
            x: narrowBannerIcon.x + narrowBannerIcon.width + 12
            width: parent.width - x - 56
            text: L10n.hostedAlreadyLatest
            font: Theme.bodyMedium
            color: Theme.onSurface
            elide: Text.ElideRight
        }
        IconButton {
            anchors.right: parent.right
            anchors.verticalCenter: parent.verticalCenter
            iconName: "close"
            toolTip: L10n.close
            onClicked: page.about.dismissBanner()
        }
    }
}
