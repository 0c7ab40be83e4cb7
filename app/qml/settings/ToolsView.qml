pragma ComponentBehavior: Bound

import QtQuick
import QtQuick.Window
import Lumeri.Kit
import Lumeri.Settings
import Lumeri.State

// The tools page: every settings page, the disclaimer and the about page. Windows at most 600
// wide get the compact layout (support, then one card of five rows); wider ones the sections
// More, Settings and Other. A page whose module is not built here has no row.
Item {
    id: tools
    objectName: "toolsView"
    readonly property bool compact: Theme.isMobileLayout(Window.width)
    readonly property bool hosted: SettingsEnvironment.hostedMode
    readonly property bool chatOffered: SettingsActions.supportChatOffered()
    // Its page needs the hosted session; a sign-in kept over a restart counts, as it does on the
    // wide support page.
    readonly property bool ticketOffered: hosted && HostedSession.signedIn && Pages.has("tickets")

    // Not "locale": inside a control that name is the control's own locale.

    function push(key) {
        Navigator.push(tools, Pages.url(key), {})
    }
    function openSideSheet(key) {
        Navigator.showExtend(tools, Qt.createComponent(Pages.url(key)), {},
                             {maxWidth: 400})
    }
    function chooseLanguage(from) {
        Navigator.showDialog(from, Navigator.kitComponent("OptionsDialog"), {
            title: L10n.language, options: SettingsActions.localeChoices(),
            value: SettingValues.appLocale ?? "",
            textBuilder: option => SettingsActions.localeLabel(option)
        }).then(choice => {
            // A dismissed dialog changes nothing; Default stores none.
            if (choice === undefined)
                return
            SettingValues.appLocale = choice === "" ? null : choice
        })
    }

    // One layout at a time. Repeaters stand in for a Loader: Qt 6.4's Loader refuses components
    // bound to their file.
    Repeater {
        model: tools.compact ? 0 : 1
        delegate: sectioned
    }
    Repeater {
        model: tools.compact ? 1 : 0
        delegate: compactLayout
    }

    Component {
        id: sectioned
        CommonScaffold {
            width: tools.width
            height: tools.height
            title: L10n.tools
            Flickable {
                id: list
                objectName: "toolsList"
                anchors.fill: parent
                contentHeight: column.height
                boundsBehavior: Flickable.StopAtBounds
                clip: true
                Column {
                    id: column
                    width: list.width
                    bottomPadding: 20
                    Section {
                        objectName: "moreSection"
                        width: parent.width
                        title: L10n.more
                        isFirst: true
                        Repeater {
                            model: ViewState.moreItems.filter(item => Pages.has(item.label))
                            ListItem {
                                id: moreRow
                                required property var modelData
                                objectName: modelData.label + "MoreRow"
                                width: parent ? parent.width : 0
                                leading: Icon { name: moreRow.modelData.icon; color: Theme.onSurfaceVariant }
                                // The language's name ties the texts to a change of language.
                                title: (L10n.localeName, L10n.byName(modelData.label))
                                subtitle: modelData.description
                                          ? (L10n.localeName, L10n.byName(modelData.description)) : ""
                                tappable: true
                                onTapped: tools.openSideSheet(modelData.label)
                            }
                        }
                    }
                    Section {
                        objectName: "settingsSection"
                        width: parent.width
                        title: L10n.settings
                        ListItem {
                            objectName: "languageRow"
                            width: parent.width
                            leading: Icon { name: "language"; color: Theme.onSurfaceVariant }
                            title: L10n.language
                            subtitle: L10n.localeName, SettingsActions.localeLabel(SettingValues.appLocale)
                            tappable: true
                            onTapped: tools.chooseLanguage(this)
                        }
                        Repeater {
                            model: [
                                {key: "theme", icon: "palette", title: L10n.theme, subtitle: L10n.themeDesc},
                                {key: "backup", icon: "backup", title: L10n.backupAndRestore, subtitle: L10n.backupAndRestoreDesc},
                                {key: "hotkeys", icon: "keyboard", title: L10n.hotkeyManagement, subtitle: L10n.hotkeyManagementDesc},
                                {key: "basicConfig", icon: "tune", title: L10n.basicConfig, subtitle: L10n.basicConfigDesc},
                                {key: "advancedConfig", icon: "settings", title: L10n.advancedConfig, subtitle: L10n.advancedConfigDesc},
                                {key: "application", icon: "settings_applications", title: L10n.application, subtitle: L10n.applicationDesc}
                            ].filter(e => Pages.has(e.key))
                            ListItem {
                                id: settingsRow
                                required property var modelData
                                objectName: modelData.key + "Row"
                                width: parent ? parent.width : 0
                                leading: Icon { name: settingsRow.modelData.icon; color: Theme.onSurfaceVariant }
                                title: modelData.title
                                subtitle: modelData.subtitle
                                tappable: true
                                onTapped: tools.push(modelData.key)
                            }
                        }
                    }
                    Section {
                        objectName: "otherSection"
                        width: parent.width
                        title: L10n.other
                        ListItem {
                            objectName: "disclaimerRow"
                            visible: SettingsEnvironment.legalPromptsEnabled
                            width: parent.width
                            leading: Icon { name: "gavel"; color: Theme.onSurfaceVariant }
                            title: L10n.disclaimer
                            tappable: true
                            onTapped: SettingsActions.showDisclaimer()
                        }
                        ListItem {
                            objectName: "developerRow"
                            visible: SettingValues.appDeveloperMode && Pages.has("developer")
                            width: parent.width
                            leading: Icon { name: "developer_mode"; color: Theme.onSurfaceVariant }
                            title: L10n.developerMode
                            tappable: true
                            onTapped: tools.push("developer")
                        }
                        ListItem {
                            objectName: "aboutRow"
                            visible: Pages.has("about")
                            width: parent.width
                            leading: Icon { name: "info"; color: Theme.onSurfaceVariant }
                            title: L10n.about
                            tappable: true
                            onTapped: tools.push("about")
                        }
                    }
                }
            }
        }
    }

    Component {
        id: compactLayout
        Flickable {
            id: list
            objectName: "toolsList"
            width: tools.width
            height: tools.height
            contentHeight: column.height
            boundsBehavior: Flickable.StopAtBounds
            clip: true
            Column {
                id: column
                width: list.width
                topPadding: 24
                bottomPadding: 20
                spacing: 12
                Text {
                    x: 24
                    text: L10n.more
                    font: Theme.headlineMedium
                    color: Theme.onSurface
                }
                Text {
                    // Only above a support button. Read from what is offered, not from the
                    // buttons' visible: a page pushed over this one hides them, and the row would
                    // stay hidden after it.
                    visible: tools.chatOffered || tools.ticketOffered
                    x: 24
                    width: parent.width - 48
                    text: L10n.hostedSupportSubtitle
                    font: Theme.bodyMedium
                    color: Theme.onSurfaceVariant
                    wrapMode: Text.Wrap
                }
                Row {
                    x: 20
                    spacing: 12
                    visible: tools.chatOffered || tools.ticketOffered
                    FilledButton {
                        id: customerService
                        objectName: "customerServiceButton"
                        visible: tools.chatOffered
                        text: L10n.hostedCustomerService
                        onClicked: SettingsActions.openSupportChat()
                    }
                    TonalButton {
                        id: ticket
                        objectName: "ticketButton"
                        visible: tools.ticketOffered
                        text: L10n.hostedTicketSupport
                        onClicked: tools.push("tickets")
                    }
                }
                MobileGlassSection {
                    width: parent.width
                    Repeater {
                        model: [
                            {key: "website", icon: "public", title: L10n.hostedOfficialWebsite, subtitle: ""},
                            {key: "preferences", icon: "language", title: L10n.hostedPreferences, subtitle: L10n.hostedPreferencesDesc},
                            {key: "basicConfig", icon: "tune", title: L10n.hostedBasicSettings, subtitle: L10n.hostedBasicSettingsDesc},
                            {key: "advancedConfig", icon: "settings", title: L10n.advancedConfig, subtitle: L10n.advancedConfigDesc},
                            {key: "about", icon: "info", title: L10n.about, subtitle: ""}
                        // The standard edition has no service whose site the row would open.
                        ].filter(e => e.key === "website" ? tools.hosted : Pages.has(e.key))
                        ListItem {
                            id: compactRow
                            required property var modelData
                            objectName: modelData.key + "Row"
                            width: parent ? parent.width : 0
                            leading: Rectangle {
                                width: 36
                                height: 36
                                radius: 12
                                color: Theme.primaryContainer
                                Icon {
                                    anchors.centerIn: parent
                                    size: 20
                                    name: compactRow.modelData.icon
                                    color: Theme.onPrimaryContainer
                                }
                            }
                            trailing: Icon { name: "chevron_right"; color: Theme.onSurfaceVariant }
                            title: modelData.title
                            subtitle: modelData.subtitle
                            tappable: true
                            onTapped: modelData.key === "website"
                                      ? SettingsActions.openWebsite(HostedSession.appUrl)
                                      : tools.push(modelData.key)
                        }
                    }
                }
            }
        }
    }
}
