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

    Component { id: minimize; SwitchRow { objectName: "minimizeOnExitRow"; key: SettingKey.appMinimizeOnExit; title: L10n.minimizeOnExit; subtitle: L10n.minimizeOnExitDesc } }
    Component { id: autoLaunch; SwitchRow { objectName: "autoLaunchRow"; key: SettingKey.appAutoLaunch; title: L10n.autoLaunch; subtitle: L10n.autoLaunchDesc } }
    Component { id: silentLaunch; SwitchRow { objectName: "silentLaunchRow"; key: SettingKey.appSilentLaunch; title: L10n.silentLaunch; subtitle: L10n.silentLaunchDesc } }
    Component { id: autoRun; SwitchRow { objectName: "autoRunRow"; key: SettingKey.appAutoRun; title: L10n.autoRun; subtitle: L10n.autoRunDesc } }
    Component { id: animateTab; SwitchRow { objectName: "tabAnimationRow"; key: SettingKey.appIsAnimateToPage; title: L10n.tabAnimation; subtitle: L10n.tabAnimationDesc } }
    Component { id: openLogs; SwitchRow { objectName: "logcatRow"; key: SettingKey.appOpenLogs; title: L10n.logcat; subtitle: L10n.logcatDesc } }
    Component { id: closeConnections; SwitchRow { objectName: "closeConnectionsRow"; key: SettingKey.appCloseConnections; title: L10n.autoCloseConnections; subtitle: L10n.autoCloseConnectionsDesc } }
    Component { id: usage; SwitchRow { objectName: "onlyStatisticsProxyRow"; key: SettingKey.appOnlyStatisticsProxy; title: L10n.onlyStatisticsProxy; subtitle: L10n.onlyStatisticsProxyDesc } }
    Component { id: autoCheckUpdate; SwitchRow { objectName: "autoCheckUpdateRow"; key: SettingKey.appAutoCheckUpdate; title: L10n.autoCheckUpdate; subtitle: L10n.autoCheckUpdateDesc } }
}
