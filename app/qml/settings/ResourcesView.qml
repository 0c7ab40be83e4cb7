pragma ComponentBehavior: Bound

import QtQuick
import QtQuick.Controls.Material
import Lumeri.Kit
import Lumeri.Settings
import Lumeri.State

// The core's geo data files: automatic updates and their interval, then one row per file with
// its size and age, its download URL (Edit) and a manual update (Sync) that the core carries out
// and reports by its events.
SettingsPage {
    id: page
    objectName: "resourcesView"
    title: L10n.resources

    // Not "resources": inside an item that name is the item's own resources.
    ResourcesState { id: geoState }
    Connections {
        target: page
        function onVisibleChanged() {
            if (page.visible)
                geoState.refresh()
        }
    }

    function editUrl(row) {
        Navigator.showDialog(page, Navigator.kitComponent("InputDialog"), {
            title: row.name, value: row.url, resetValue: row.defaultUrl, maxLength: 2048,
            validator: text => geoState.urlError(text)
        }).then(text => {
            if (typeof text === "string" && text !== row.url)
                geoState.updateUrl(row.name, text)
        })
    }

    ListHeader { width: parent.width; title: L10n.geoOptions }
    ListItem {
        objectName: "geoAutoUpdateRow"
        width: parent.width
        title: L10n.geoAutoUpdate
        delegate: SwitchDelegate {
            value: SettingValues.coreGeoAutoUpdate
            onChanged: value => SettingValues.coreGeoAutoUpdate = value
        }
    }
    ListItem {
        objectName: "geoIntervalRow"
        width: parent.width
        title: L10n.geoAutoUpdateInterval
        trailing: Text {
            textFormat: Text.PlainText
            text: L10n.localeName, L10n.hoursCount(SettingValues.coreGeoUpdateInterval)
            font: Theme.bodyMedium
            color: Theme.onSurfaceVariant
        }
        delegate: InputDelegate {
            title: L10n.geoAutoUpdateInterval
            value: String(SettingValues.coreGeoUpdateInterval)
            suffixText: L10n.hours
            digitsOnly: true
            inputMethodHints: Qt.ImhDigitsOnly
            validator: text => geoState.intervalError(text)
            onChanged: value => {
                const hours = geoState.intervalHours(value ?? "")
                if (hours > 0)
                    SettingValues.coreGeoUpdateInterval = hours
            }
        }
    }

    ListHeader { width: parent.width; title: L10n.geoResources }
    Repeater {
        model: geoState.rows
        ListItem {
            id: geoRow
            required property var modelData
            required property int index
            objectName: "geoRow" + modelData.name
            width: parent ? parent.width : 0
            title: modelData.name
            subtitleItem: modelData.url.length === 0 ? null : details
            readonly property Item details: Column {
                spacing: 4
                width: parent ? parent.width : 0
                Text {
                    textFormat: Text.PlainText
                    objectName: "geoFileDescription"
                    width: parent.width
                    height: Theme.bodyMedium.pixelSize * 1.4
                    text: geoRow.modelData.description
                    font: Theme.bodyMedium
                    color: Theme.onSurfaceVariant
                }
                Text {
                    textFormat: Text.PlainText
                    width: parent.width
                    text: geoRow.modelData.url
                    font: Theme.bodySmall
                    color: Theme.outline
                    elide: Text.ElideMiddle
                }
                Row {
                    spacing: 8
                    CommonChip {
                        objectName: "geoEdit" + geoRow.modelData.name
                        text: L10n.edit
                        iconName: "edit"
                        onTriggered: page.editUrl(geoRow.modelData)
                    }
                    Item {
                        width: sync.width
                        height: sync.height
                        BusyIndicator {
                            anchors.centerIn: parent
                            width: 20
                            height: 20
                            padding: 0
                            visible: geoRow.modelData.updating
                            running: visible
                        }
                        CommonChip {
                            id: sync
                            objectName: "geoSync" + geoRow.modelData.name
                            visible: !geoRow.modelData.updating
                            text: L10n.sync
                            iconName: "sync"
                            onTriggered: geoState.updateResource(geoRow.modelData.name)
                        }
                    }
                }
            }
        }
    }
}
