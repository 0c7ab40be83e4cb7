pragma ComponentBehavior: Bound

import QtQuick
import Lumeri.Kit
import Lumeri.Settings
import Lumeri.State

// The advanced settings pages under one title, each row pushing its page on every width. In
// hosted mode the landing proxy comes first; narrow hosted windows offer it alone. A page whose
// module is not built here has no row.
SettingsPage {
    id: page
    objectName: "advancedConfigView"
    title: L10n.advancedConfig
    readonly property bool hosted: SettingsEnvironment.hostedMode
    readonly property var entries: {
        const all = [
            {key: "landingProxy", icon: "alt_route", title: L10n.hostedLandingProxy,
             subtitle: L10n.hostedLandingProxyDesc, hostedOnly: true},
            {key: "network", icon: "lan", title: L10n.network, subtitle: L10n.networkDesc},
            {key: "onDemand", icon: "wifi", title: L10n.onDemand, subtitle: L10n.onDemandDesc},
            {key: "dns", icon: "dns", title: "DNS", subtitle: L10n.dnsDesc},
            {key: "addedRules", icon: "rule", title: L10n.addedRules,
             subtitle: L10n.controlGlobalAddedRules},
            {key: "scripts", icon: "code", title: L10n.script, subtitle: L10n.overrideScript}
        ]
        let shown = all.filter(e => (hosted || !e.hostedOnly) && Pages.has(e.key))
        if (page.compact && hosted)
            shown = shown.filter(e => e.hostedOnly)
        return shown
    }

    function open(key) {
        Navigator.push(page, Pages.url(key), {})
    }

    // Both frames stand, the rows only in the one shown.
    Section {
        visible: !page.compact
        width: parent ? parent.width : 0
        Repeater {
            model: page.compact ? [] : page.entries
            ListItem {
                id: entry
                required property var modelData
                objectName: modelData.key + "Row"
                width: parent ? parent.width : 0
                minTileHeight: modelData.hostedOnly ? 80 : 0
                leading: Icon { name: entry.modelData.icon; color: Theme.onSurfaceVariant }
                trailing: Icon { name: "chevron_right"; color: Theme.onSurfaceVariant }
                title: modelData.title
                subtitle: modelData.subtitle
                tappable: true
                onTapped: page.open(modelData.key)
            }
        }
    }
    MobileGlassSection {
        visible: page.compact
        width: parent ? parent.width : 0
        Repeater {
            model: page.compact ? page.entries : []
            ListItem {
                id: glassEntry
                required property var modelData
                objectName: modelData.key + "Row"
                width: parent ? parent.width : 0
                leading: Icon { name: glassEntry.modelData.icon; color: Theme.primary }
                trailing: Icon { name: "chevron_right"; color: Theme.onSurfaceVariant }
                title: modelData.title
                subtitle: modelData.subtitle
                tappable: true
                onTapped: page.open(modelData.key)
            }
        }
    }
}
