import QtQuick
import Lumeri.Kit
import Lumeri.Settings
import Lumeri.State

// The application's own switches, each over one field of the application settings; the update
// check only outside hosted mode.
SettingsPage {
    id: page
    title: L10n.application

    RowGroup {
        compact: page.compact
        rows: {
            const list = [minimize, autoLaunch, silentLaunch, autoRun, animateTab, openLogs,
                          closeConnections, usage]
            if (!SettingsEnvironment.hostedMode)
                list.push(autoCheckUpdate)
            return list
        }
    }

    Component { id: minimize; SwitchRow { objectName: "minimizeOnExitRow"; value: SettingValues.appMinimizeOnExit; onEdited: value => SettingValues.appMinimizeOnExit = value; title: L10n.minimizeOnExit; subtitle: L10n.minimizeOnExitDesc } }
    Component { id: autoLaunch; SwitchRow { objectName: "autoLaunchRow"; value: SettingValues.appAutoLaunch; onEdited: value => SettingValues.appAutoLaunch = value; title: L10n.autoLaunch; subtitle: L10n.autoLaunchDesc } }
    Component { id: silentLaunch; SwitchRow { objectName: "silentLaunchRow"; value: SettingValues.appSilentLaunch; onEdited: value => SettingValues.appSilentLaunch = value; title: L10n.silentLaunch; subtitle: L10n.silentLaunchDesc } }
    Component { id: autoRun; SwitchRow { objectName: "autoRunRow"; value: SettingValues.appAutoRun; onEdited: value => SettingValues.appAutoRun = value; title: L10n.autoRun; subtitle: L10n.autoRunDesc } }
    Component { id: animateTab; SwitchRow { objectName: "tabAnimationRow"; value: SettingValues.appIsAnimateToPage; onEdited: value => SettingValues.appIsAnimateToPage = value; title: L10n.tabAnimation; subtitle: L10n.tabAnimationDesc } }
    Component { id: openLogs; SwitchRow { objectName: "logcatRow"; value: SettingValues.appOpenLogs; onEdited: value => SettingValues.appOpenLogs = value; title: L10n.logcat; subtitle: L10n.logcatDesc } }
    Component { id: closeConnections; SwitchRow { objectName: "closeConnectionsRow"; value: SettingValues.appCloseConnections; onEdited: value => SettingValues.appCloseConnections = value; title: L10n.autoCloseConnections; subtitle: L10n.autoCloseConnectionsDesc } }
    Component { id: usage; SwitchRow { objectName: "onlyStatisticsProxyRow"; value: SettingValues.appOnlyStatisticsProxy; onEdited: value => SettingValues.appOnlyStatisticsProxy = value; title: L10n.onlyStatisticsProxy; subtitle: L10n.onlyStatisticsProxyDesc } }
    Component { id: autoCheckUpdate; SwitchRow { objectName: "autoCheckUpdateRow"; value: SettingValues.appAutoCheckUpdate; onEdited: value => SettingValues.appAutoCheckUpdate = value; title: L10n.autoCheckUpdate; subtitle: L10n.autoCheckUpdateDesc } }
}
