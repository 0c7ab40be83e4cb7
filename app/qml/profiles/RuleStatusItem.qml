import QtQuick
import QtQuick.Controls.Material
import Lumeri.Kit
import Lumeri.Profiles

// A global rule with a switch: on while it applies to this profile. The switch or a tap on the
// row asks for the opposite.
DecorationListItem {
    id: row

    property var rule: ({})
    property bool value: true
    signal changed(bool value)

    pressable: true
    // The row shows its rule in its own title item: a screen reader hears the rule.
    title: row.rule.rawValue ?? ""
    onActivated: row.changed(!row.value)
    titleItem: TooltipText {
        textFormat: Text.PlainText
        width: parent ? parent.width : 0
        text: row.rule.rawValue ?? ""
        font: Theme.toJetBrainsMono(Theme.bodyMedium)
        color: Theme.onSurface
        maximumLineCount: 2
        wrapMode: Text.WrapAnywhere
    }
    trailing: Switch {
        objectName: "ruleSwitch"
        Accessible.name: row.title
        checked: row.value
        onToggled: {
            checked = Qt.binding(() => row.value)
            row.changed(!row.value)
        }
    }
}
