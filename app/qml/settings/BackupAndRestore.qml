import QtQuick
import QtQuick.Controls.Material
import Lumeri.Kit
import Lumeri.Settings
import Lumeri.State

// Backup and restore: the WebDAV account with its reachability, the file on the server, and
// backup and restore over WebDAV or through a local file; the restore strategy below. The work
// runs under the page's loading indicator; what failed is shown in a message dialog.
SettingsPage {
    id: page
    objectName: "backupAndRestore"
    title: L10n.backupAndRestore
    isLoading: backup.loading

    BackupState { id: backup }
    Component { id: formDialog; WebDAVFormDialog {} }
    Component { id: optionsDialog; RestoreOptionsDialog {} }

    function openForm(account) {
        Navigator.showDialog(page, formDialog, {account: account, backupState: backup})
    }
    function askRestore(run) {
        Navigator.showDialog(page, optionsDialog, {})
            .then(option => {
                if (option === "all" || option === "onlyProfiles")
                    run(option)
            })
    }
    function strategyText(value) {
        return L10n.byName("restoreStrategy_" + value)
    }

    ListHeader { width: parent.width; title: L10n.remote }
    ListItem {
        objectName: "noInfoRow"
        visible: !backup.bound
        width: parent.width
        title: L10n.noInfo
        subtitle: L10n.pleaseBindWebDAV
        trailing: TonalButton {
            objectName: "bindButton"
            text: L10n.bind
            onClicked: page.openForm(null)
        }
    }
    ListItem {
        objectName: "accountRow"
        visible: backup.bound
        width: parent.width
        titleItem: TooltipText {
            textFormat: Text.PlainText
            width: parent ? parent.width : 0
            text: backup.user
            elide: Text.ElideRight
            maximumLineCount: 1
            font: Theme.bodyLarge
            color: Theme.onSurface
        }
        subtitleItem: Row {
            spacing: 4
            Text {
                text: L10n.connectivity
                font: Theme.bodyMedium
                color: Theme.onSurfaceVariant
                anchors.verticalCenter: parent.verticalCenter
            }
            Item {
                objectName: "connectivityMarker"
                width: 12
                height: 12
                anchors.verticalCenter: parent.verticalCenter
                readonly property var reachable: backup.reachable
                BusyIndicator {
                    anchors.fill: parent
                    padding: 0
                    visible: parent.reachable === undefined
                    running: visible
                }
                Rectangle {
                    anchors.fill: parent
                    radius: 6
                    opacity: parent.reachable === undefined ? 0 : 1
                    color: parent.reachable === true ? Qt.tint(Theme.primary, "#8800c853")
                                                     : Theme.error
                    Behavior on opacity { NumberAnimation { duration: 200 } }
                    Behavior on color { ColorAnimation { duration: 200 } }
                }
            }
        }
        trailing: TonalButton {
            objectName: "editButton"
            text: L10n.edit
            onClicked: page.openForm(backup.accountForEdit())
        }
    }
    ListItem {
        objectName: "fileRow"
        visible: backup.bound
        width: parent.width
        title: L10n.file
        subtitle: backup.fileName
        delegate: InputDelegate {
            title: L10n.file
            value: backup.fileName
            maxLength: 255
            resetValue: "backup.zip"
            onChanged: value => {
                if (value !== undefined && value !== null)
                    backup.setFileName(value)
            }
        }
    }
    ListItem {
        objectName: "remoteBackupRow"
        visible: backup.bound
        width: parent.width
        title: L10n.backup
        subtitle: L10n.remoteBackupDesc
        tappable: !backup.loading
        onTapped: backup.passwordMissing ? page.openForm(backup.accountForEdit())
                                         : backup.backupOnWebDAV()
    }
    ListItem {
        objectName: "remoteRestoreRow"
        visible: backup.bound
        width: parent.width
        title: L10n.restore
        subtitle: L10n.restoreFromWebDAVDesc
        tappable: !backup.loading
        onTapped: backup.passwordMissing ? page.openForm(backup.accountForEdit())
                                         : page.askRestore(option => backup.restoreOnWebDAV(option))
    }

    ListHeader { width: parent.width; title: L10n.local }
    ListItem {
        objectName: "localBackupRow"
        width: parent.width
        title: L10n.backup
        subtitle: L10n.localBackupDesc
        tappable: !backup.loading
        onTapped: backup.backupOnLocal()
    }
    ListItem {
        objectName: "localRestoreRow"
        width: parent.width
        title: L10n.restore
        subtitle: L10n.restoreFromFileDesc
        tappable: !backup.loading
        onTapped: page.askRestore(option => backup.restoreOnLocal(option))
    }

    ListHeader { width: parent.width; title: L10n.options }
    ListItem {
        id: strategyRow
        objectName: "restoreStrategyRow"
        width: parent.width
        title: L10n.restoreStrategy
        trailing: TonalButton {
            objectName: "restoreStrategyButton"
            text: L10n.localeName, page.strategyText(SettingValues.appRestoreStrategy)
            onClicked: strategyRow.openOptions()
        }
        delegate: OptionsDelegate {
            title: L10n.restoreStrategy
            options: ["compatible", "override"]
            value: SettingValues.appRestoreStrategy
            textBuilder: option => page.strategyText(option)
            onChanged: value => {
                if (value !== undefined)
                    SettingValues.appRestoreStrategy = value
            }
        }
    }
}
