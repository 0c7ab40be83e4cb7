pragma ComponentBehavior: Bound
import QtQuick
import Lumeri.Kit
import Lumeri.Profiles

// Rule rows: DIRECT, REJECT and MATCH targets, a named target judged invalid (no check), one
// selected, and a sub-rule.
CommonScaffold {
    id: page
    title: L10n.addedRules
    readonly property var rules: [
        RuleRules.submit(null, "DOMAIN-SUFFIX", "example.com", "DIRECT", false, false),
        RuleRules.submit(null, "GEOIP", "CN", "REJECT", false, true),
        RuleRules.submit(null, "PROCESS-NAME", "telegram", "MATCH", false, false),
        RuleRules.submit(null, "DOMAIN-KEYWORD", "a-very-long-keyword-that-does-not-fit-the-row-at-all", "Streaming", false, false),
        RuleRules.submit(null, "IP-CIDR", "10.0.0.0/8", "DIRECT", false, true)
    ]
    Flickable {
        anchors.fill: parent
        contentHeight: column.height + 32
        Column {
            id: column
            x: 16
            y: 16
            width: parent.width - 32
            Repeater {
                model: page.rules
                RuleItem {
                    required property var modelData
                    required property int index
                    width: column.width
                    height: itemHeight
                    ItemPosition.position: KitLayout.itemPosition(index, page.rules.length)
                    rule: modelData
                    isSelected: index === 4
                    selectionMode: true
                }
            }
        }
    }
}
