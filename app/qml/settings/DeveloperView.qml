pragma ComponentBehavior: Bound

import QtQuick
import Lumeri.Kit
import Lumeri.Settings

// Developer tools: the developer-mode switch, then the test and maintenance rows. The crash row
// only in a pre-release build; Clear Data asks first, Prune cache does not.
SettingsPage {
    id: page
    objectName: "developerView"
    title: L10n.developerMode
    readonly property bool preRelease: SettingsEnvironment.preRelease

    function confirm(text, action) {
        Navigator.showDialog(page, Navigator.kitComponent("ConfirmDialog"), {text: text})
            .then(sure => {
                if (sure === true)
                    action()
            })
    }

    Item { width: 1; height: 8 }
    CommonCard {
        x: page.compact ? 20 : 16
        width: parent.width - 2 * x
        type: CommonCard.Filled
        SwitchRow {
            objectName: "developerModeRow"
            width: parent ? parent.width : 0
            key: "app.developerMode"
            title: L10n.developerMode
        }
    }
    Item { width: 1; height: 16 }
    RowGroup {
        compact: page.compact
        title: L10n.options
        rows: page.preRelease ? [messageTest, logsTest, crashTest, clearData, pruneCache]
                              : [messageTest, logsTest, clearData, pruneCache]
    }

    Component { id: messageTest; ListItem { objectName: "messageTestRow"; title: L10n.messageTest; tappable: true; onTapped: SettingsActions.messageTest() } }
    Component { id: logsTest; ListItem { objectName: "logsTestRow"; title: L10n.logsTest; tappable: true; onTapped: SettingsActions.logsTest() } }
    Component { id: crashTest; ListItem { objectName: "crashTestRow"; title: L10n.crashTest; tappable: true; onTapped: page.confirm(L10n.confirmForceCrashCore, () => SettingsActions.crashCore()) } }
    Component { id: clearData; ListItem { objectName: "clearDataRow"; title: L10n.clearData; tappable: true; onTapped: page.confirm(L10n.confirmClearAllData, () => SettingsActions.clearData()) } }
    Component { id: pruneCache; ListItem { objectName: "pruneCacheRow"; title: L10n.pruneCache; tappable: true; onTapped: SettingsActions.pruneCache() } }
}
