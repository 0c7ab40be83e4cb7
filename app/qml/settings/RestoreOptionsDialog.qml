import QtQuick
import Lumeri.Kit

// What a restore brings back: closes with "onlyProfiles" or "all", none when dismissed.
CommonDialog {
    id: dialog
    title: L10n.restore
    contentLeftPadding: 0
    contentRightPadding: 0
    Column {
        width: parent.width
        ListItem {
            objectName: "restoreOnlyConfigRow"
            width: parent.width
            title: L10n.restoreOnlyConfig
            tappable: true
            onTapped: dialog.close("onlyProfiles")
        }
        ListItem {
            objectName: "restoreAllDataRow"
            width: parent.width
            title: L10n.restoreAllData
            tappable: true
            onTapped: dialog.close("all")
        }
    }
}
