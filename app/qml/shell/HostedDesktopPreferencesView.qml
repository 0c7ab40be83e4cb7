import QtQuick
import QtQuick.Controls.Material
import Lumeri.Kit
import Lumeri.State
import Lumeri.Shell

// The preferences section's four cards: appearance, network, application and maintenance, two
// to a row from 760 wide, else one column. The first three read and write the settings
// themselves; the maintenance card only shows and starts what the section hands in.
Flickable {
    id: view
    objectName: "hosted-desktop-preferences-scroll"

    // The maintenance actions (functions, started without waiting); a row without one is dimmed.
    property var checkUpdate: null
    property var openLandingProxy: null
    property var exportDiagnostics: null
    property var clearDiagnostics: null
    property bool checkingUpdate: false
    property bool showUpToDate: false
    property string currentVersion: ""

    readonly property bool wide: width >= 760
    readonly property var texts: PreferencesTexts.forLocale(L10n.localeName)
    readonly property int selectionDuration: 180

    contentHeight: cards.height + 22 + 28
    clip: true
    boundsBehavior: Flickable.StopAtBounds
    ScrollBar.vertical: CommonScrollBar {}

    // Two cards to a row from 760 wide, tops aligned; one column below.
    Flow {
        id: cards
        objectName: "desktop-preferences-cards"
        x: 24
        y: 22
        width: view.width - 48
        spacing: 14
        readonly property real cardWidth: view.wide ? (width - spacing) / 2 : width

        PreferenceSection {
            objectName: "desktop-preferences-section-appearance"
            title: view.texts.appearance
            Column {
                width: parent.width
                spacing: 16
                Subsection {
                    title: L10n.themeMode
                    Row {
                        id: modes
                        width: parent.width
                        spacing: 8
                        readonly property real cell: (width - 2 * spacing) / 3
                        Repeater {
                            model: [{id: "light", icon: "light_mode", label: L10n.light},
                                    {id: "dark", icon: "dark_mode", label: L10n.dark},
                                    {id: "system", icon: "computer", label: L10n.auto}]
                            OptionButton {
                                id: mode
                                required property var modelData
                                objectName: "desktop-preferences-theme-" + modelData.id
                                width: modes.cell
                                height: 58
                                selected: HostedPreferences.themeMode === modelData.id
                                label: modelData.label
                                onTapped: HostedPreferences.chooseThemeMode(modelData.id)
                                Column {
                                    anchors.centerIn: parent
                                    spacing: 2
                                    Icon {
                                        anchors.horizontalCenter: parent.horizontalCenter
                                        name: mode.modelData.icon
                                        size: 22
                                        color: mode.foreground
                                    }
                                    Text {
                                        textFormat: Text.PlainText
                                        anchors.horizontalCenter: parent.horizontalCenter
                                        width: Math.min(implicitWidth, mode.width - 8)
                                        elide: Text.ElideRight
                                        text: mode.modelData.label
                                        font: mode.labelFont
                                        color: mode.foreground
                                    }
                                }
                            }
                        }
                    }
                }
                Subsection {
                    title: L10n.themeColor
                    Flow {
                        width: parent.width
                        spacing: 10
                        Repeater {
                            model: HostedPreferences.themeColors
                            Item {
                                id: swatch
                                required property var modelData
                                readonly property bool selected: HostedPreferences.colorId === modelData.id
                                objectName: "desktop-preferences-color-" + modelData.id
                                width: 30
                                height: 30
                                Accessible.role: Accessible.RadioButton
                                Accessible.name: modelData.label
                                Accessible.checkable: true
                                Accessible.checked: selected
                                Accessible.onPressAction: HostedPreferences.chooseColor(swatch.modelData.id)
                                PlainToolTip {
                                    visible: swatchHover.hovered
                                    text: swatch.modelData.label
                                }
                                Rectangle {
                                    // The glow, stronger on the selected colour.
                                    anchors.centerIn: parent
                                    width: parent.width + (swatch.selected ? 8 : 4)
                                    height: width
                                    radius: width / 2
                                    color: Theme.alpha(swatch.modelData.color, swatch.selected ? 0.45 : 0.16)
                                    Behavior on width { NumberAnimation { duration: view.selectionDuration } }
                                }
                                Rectangle {
                                    anchors.fill: parent
                                    radius: width / 2
                                    color: swatch.modelData.color
                                    border.width: swatch.selected ? 2 : 0
                                    border.color: Theme.surface
                                }
                                Icon {
                                    anchors.centerIn: parent
                                    name: "check"
                                    size: 18
                                    opacity: swatch.selected ? 1 : 0
                                    color: swatch.modelData.labelColor
                                    Behavior on opacity { NumberAnimation { duration: view.selectionDuration } }
                                }
                                HoverHandler { id: swatchHover; cursorShape: Qt.PointingHandCursor }
                                TapHandler { onTapped: HostedPreferences.chooseColor(swatch.modelData.id) }
                            }
                        }
                    }
                }
                Subsection {
                    title: L10n.language
                    Flow {
                        width: parent.width
                        spacing: 8
                        Repeater {
                            model: HostedPreferences.languages
                            OptionButton {
                                id: language
                                required property var modelData
                                objectName: "desktop-preferences-locale-" + modelData.id
                                width: languageRow.implicitWidth + 28
                                height: 36
                                selected: HostedPreferences.localeId === modelData.id
                                label: modelData.label
                                onTapped: HostedPreferences.chooseLanguage(modelData.id)
                                Row {
                                    id: languageRow
                                    anchors.centerIn: parent
                                    spacing: 6
                                    EmojiText {
                                        anchors.verticalCenter: parent.verticalCenter
                                        text: language.modelData.symbol
                                        font.pixelSize: 17
                                    }
                                    Text {
                                        textFormat: Text.PlainText
                                        anchors.verticalCenter: parent.verticalCenter
                                        text: language.modelData.label
                                        font: language.labelFont
                                        color: language.foreground
                                    }
                                }
                            }
                        }
                    }
                }
            }
        }

        PreferenceSection {
            objectName: "desktop-preferences-section-network"
            title: L10n.network
            Column {
                width: parent.width
                PreferenceRow {
                    objectName: "desktop-preferences-proxy-port"
                    title: L10n.proxyPort
                    subtitle: L10n.hostedDesktopProxyPortDesc
                    onTapped: view.openPortDialog()
                    Rectangle {
                        objectName: "desktop-preferences-proxy-port-value"
                        anchors.verticalCenter: parent.verticalCenter
                        width: portRow.implicitWidth + 20
                        height: 30
                        radius: 15
                        color: Theme.alpha(Theme.primary, 0.1)
                        Row {
                            id: portRow
                            anchors.centerIn: parent
                            spacing: 6
                            Text {
                                textFormat: Text.PlainText
                                anchors.verticalCenter: parent.verticalCenter
                                text: String(SettingValues.coreMixedPort)
                                font: Theme.toBold(Theme.labelLarge)
                                color: Theme.primary
                            }
                            Icon {
                                anchors.verticalCenter: parent.verticalCenter
                                name: "edit"
                                size: 16
                                color: Theme.primary
                            }
                        }
                    }
                }
                PreferenceSwitchRow {
                    objectName: "desktop-preferences-ipv6-row"
                    switchName: "desktop-preferences-ipv6"
                    divider: true
                    title: "IPv6"
                    subtitle: L10n.ipv6Desc
                    value: SettingValues.coreIpv6
                    onEdited: value => SettingValues.coreIpv6 = value
                }
            }
        }

        PreferenceSection {
            objectName: "desktop-preferences-section-application"
            title: L10n.application
            Column {
                width: parent.width
                PreferenceSwitchRow {
                    objectName: "desktop-preferences-auto-launch-row"
                    switchName: "desktop-preferences-auto-launch"
                    title: L10n.autoLaunch
                    subtitle: L10n.autoLaunchDesc
                    value: SettingValues.appAutoLaunch
                    onEdited: value => SettingValues.appAutoLaunch = value
                }
                PreferenceSwitchRow {
                    objectName: "desktop-preferences-auto-run-row"
                    switchName: "desktop-preferences-auto-run"
                    divider: true
                    title: L10n.autoRun
                    subtitle: L10n.autoRunDesc
                    value: SettingValues.appAutoRun
                    onEdited: value => SettingValues.appAutoRun = value
                }
                PreferenceSwitchRow {
                    objectName: "desktop-preferences-minimize-row"
                    switchName: "desktop-preferences-minimize"
                    divider: true
                    title: L10n.minimizeOnExit
                    subtitle: L10n.minimizeOnExitDesc
                    value: SettingValues.appMinimizeOnExit
                    onEdited: value => SettingValues.appMinimizeOnExit = value
                }
                PreferenceSwitchRow {
                    objectName: "desktop-preferences-auto-update-row"
                    switchName: "desktop-preferences-auto-update"
                    divider: true
                    title: L10n.autoCheckUpdate
                    subtitle: L10n.autoCheckUpdateDesc
                    value: SettingValues.appAutoCheckUpdate
                    onEdited: value => SettingValues.appAutoCheckUpdate = value
                }
            }
        }

        PreferenceSection {
            objectName: "desktop-preferences-section-maintenance"
            title: view.texts.maintenance
            Column {
                width: parent.width
                MaintenanceRow {
                    objectName: "desktop-preferences-check-update"
                    icon: "system_update"
                    title: L10n.checkUpdate
                    subtitle: {
                        L10n.localeName
                        return PreferencesTexts.versionLine(view.currentVersion)
                    }
                    action: view.checkingUpdate ? null : view.checkUpdate
                    trailing: view.checkingUpdate ? checkingRing
                                                  : view.showUpToDate ? upToDateMark : null
                }
                MaintenanceRow {
                    objectName: "desktop-preferences-open-landing"
                    divider: true
                    icon: "alt_route"
                    title: L10n.hostedLandingProxy
                    subtitle: L10n.hostedLandingProxyDesc
                    action: view.openLandingProxy
                }
                MaintenanceRow {
                    objectName: "desktop-preferences-export-diagnostics"
                    divider: true
                    icon: "ios_share"
                    title: view.texts.exportTitle
                    subtitle: view.texts.exportSubtitle
                    action: view.exportDiagnostics
                }
                MaintenanceRow {
                    objectName: "desktop-preferences-clear-diagnostics"
                    divider: true
                    icon: "delete_sweep"
                    title: view.texts.clearTitle
                    subtitle: view.texts.clearSubtitle
                    action: view.clearDiagnostics
                }
            }
        }
    }

    Component {
        id: checkingRing
        BusyIndicator {
            objectName: "desktop-preferences-checking"
            width: 18
            height: 18
            padding: 0
            running: true
        }
    }
    Component {
        id: upToDateMark
        Text {
            textFormat: Text.PlainText
            objectName: "desktop-preferences-up-to-date"
            text: view.texts.upToDate
            font: Theme.toBold(Theme.labelLarge)
            color: Theme.primary
        }
    }

    // The port dialog over a form read from the settings when it opens.
    Component {
        id: portDialog
        ProxyPortDialog {}
    }
    Component {
        id: portForm
        ProxyPortForm {}
    }
    function openPortDialog() {
        const form = portForm.createObject(view)
        form.loadSettings()
        Navigator.showDialog(view, portDialog, {form: form}).then(() => form.destroy(),
                                                                   () => form.destroy())
    }

    component PreferenceSection: DesktopSurface {
        id: section
        property string title
        default property alias body: sectionBody.data
        width: cards.cardWidth
        Column {
            width: parent.width
            spacing: 14
            Text {
                textFormat: Text.PlainText
                width: parent.width
                elide: Text.ElideRight
                text: section.title
                font.pixelSize: Theme.titleMedium.pixelSize
                font.weight: Font.ExtraBold
                color: Theme.onSurface
            }
            Item {
                id: sectionBody
                width: parent.width
                height: childrenRect.height
            }
        }
    }

    component Subsection: Column {
        id: subsection
        property string title
        width: parent.width
        spacing: 10
        Text {
            textFormat: Text.PlainText
            text: subsection.title
            font: Theme.toBold(Theme.labelLarge)
            color: Theme.onSurfaceVariant
        }
    }

    // A selectable option: primary-container fill and primary border when selected, its label in
    // the container's own foreground, which reads on that fill in every scheme.
    component OptionButton: Rectangle {
        id: option
        property bool selected
        property string label
        readonly property color foreground: selected ? Theme.onPrimaryContainer : Theme.onSurface
        readonly property font labelFont: Qt.font({family: Theme.labelLarge.family,
                                                   pixelSize: Theme.labelLarge.pixelSize,
                                                   weight: selected ? Font.Bold : Font.Medium})
        signal tapped()
        radius: 12
        color: selected ? Theme.primaryContainer : Theme.alpha(Theme.onSurface, hover.hovered ? 0.06 : 0.03)
        border.width: 1
        border.color: selected ? Theme.primary : Theme.alpha(Theme.onSurface, 0.12)
        Behavior on color { ColorAnimation { duration: view.selectionDuration } }
        Behavior on border.color { ColorAnimation { duration: view.selectionDuration } }
        Accessible.role: Accessible.RadioButton
        Accessible.name: label
        Accessible.checkable: true
        Accessible.checked: selected
        Accessible.onPressAction: option.tapped()
        HoverHandler { id: hover; cursorShape: Qt.PointingHandCursor }
        TapHandler { onTapped: option.tapped() }
    }

    // Title and subtitle on the left, its content (a chip, a switch, a mark) on the right; a thin
    // line above it when it follows another row.
    component PreferenceRow: Item {
        id: row
        property string title
        property string subtitle
        property bool divider: false
        property bool dimmed: false
        property string icon
        default property alias trailingItems: trailingHolder.data
        signal tapped()
        width: parent.width
        implicitHeight: Math.max(rowTexts.height, trailingHolder.height) + 24
        Rectangle {
            visible: row.divider
            width: parent.width
            height: 1
            color: Theme.alpha(Theme.outlineVariant, 0.6)
        }
        Rectangle {
            anchors.fill: parent
            radius: 10
            color: Theme.alpha(Theme.onSurface, rowHover.hovered && !row.dimmed ? 0.04 : 0)
        }
        Icon {
            id: rowIcon
            visible: row.icon.length > 0
            anchors.verticalCenter: parent.verticalCenter
            name: row.icon.length > 0 ? row.icon : "settings"
            size: 22
            color: Theme.primary
        }
        Column {
            id: rowTexts
            anchors.verticalCenter: parent.verticalCenter
            x: rowIcon.visible ? rowIcon.width + 12 : 0
            width: parent.width - x - trailingHolder.width - 12
            spacing: 2
            Text {
                textFormat: Text.PlainText
                width: parent.width
                elide: Text.ElideRight
                text: row.title
                font: Theme.toBold(Theme.bodyLarge)
                color: Theme.onSurface
            }
            Text {
                textFormat: Text.PlainText
                width: parent.width
                wrapMode: row.icon.length > 0 ? Text.NoWrap : Text.Wrap
                elide: Text.ElideRight
                maximumLineCount: row.icon.length > 0 ? 1 : 3
                text: row.subtitle
                font: Theme.bodySmall
                color: Theme.onSurfaceVariant
            }
        }
        Row {
            id: trailingHolder
            anchors.right: parent.right
            anchors.verticalCenter: parent.verticalCenter
        }
        HoverHandler { id: rowHover; cursorShape: row.dimmed ? Qt.ArrowCursor : Qt.PointingHandCursor }
        TapHandler { enabled: !row.dimmed; onTapped: row.tapped() }
    }

    component PreferenceSwitchRow: PreferenceRow {
        id: switchRow
        // The setting's typed property; the page stores what `edited` brings.
        property bool value
        signal edited(bool value)
        property string switchName
        onTapped: edited(!value)
        Switch {
            objectName: switchRow.switchName
            // Named by its row: the switch is the row's one control to a screen reader.
            Accessible.name: switchRow.title
            anchors.verticalCenter: parent.verticalCenter
            checked: switchRow.value
            onToggled: switchRow.edited(checked)
        }
    }

    // Symbol, title, one line of subtitle; the trailing element, or a chevron dimmed without an
    // action. A tap starts the action and does not wait for it.
    component MaintenanceRow: PreferenceRow {
        id: maintenance
        property var action: null
        property Component trailing: null
        dimmed: typeof action !== "function"
        Accessible.role: Accessible.Button
        Accessible.name: title
        Accessible.onPressAction: if (!dimmed) tapped()
        onTapped: if (typeof action === "function") action()
        Loader {
            anchors.verticalCenter: parent.verticalCenter
            sourceComponent: maintenance.trailing !== null ? maintenance.trailing : chevron
        }
        Component {
            id: chevron
            Icon {
                name: "chevron_right"
                size: 22
                color: Theme.onSurfaceVariant
                opacity: maintenance.dimmed ? 0.38 : 1
            }
        }
    }
}
