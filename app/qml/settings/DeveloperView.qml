import QtQuick
import Lumeri.Kit
import Lumeri.Settings
import Lumeri.State

// Developer tools: the developer-mode switch, then the test and maintenance rows. The crash row
// only in a pre-release build; Clear Data asks first, Prune cache does not.
SettingsPage {
    id: page
    objectName: "developerView"
    title: L10n.developerMode
    readonly property bool preRelease: SettingsEnvironment.preRelease

    // A row that asks first, by itself: an inline component does not share this file's ids, and
    // the rows, made by Loaders, cannot be bound to it (Qt 6.4's Loader refuses bound components).
    component ConfirmRow: ListItem {
        id: row
        property string question
        signal confirmed()
        tappable: true
        onTapped: Navigator.showDialog(row, Navigator.kitComponent("ConfirmDialog"), {text: question})
            .then(sure => {
                if (sure === true)
                    row.confirmed()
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
            value: SettingValues.appDeveloperMode
            onEdited: value => SettingValues.appDeveloperMode = value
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
    Component { id: crashTest; ConfirmRow { objectName: "crashTestRow"; title: L10n.crashTest; question: L10n.confirmForceCrashCore; onConfirmed: SettingsActions.crashCore() } }
    Component { id: clearData; ConfirmRow { objectName: "clearDataRow"; title: L10n.clearData; question: L10n.confirmClearAllData; onConfirmed: SettingsActions.clearData() } }
    Component { id: pruneCache; ListItem { objectName: "pruneCacheRow"; title: L10n.pruneCache; tappable: true; onTapped: SettingsActions.pruneCache() } }
}
