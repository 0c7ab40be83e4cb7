import QtQuick
import Lumeri.Kit
import Lumeri.Profiles

// One rule of a rule list: its kind and content in the monospaced face on the left, its target
// (the sub-rule for SUB-RULE) on the right in the verdict's colour, with an info button while the
// rule is invalid. A tap selects while the list is selecting and edits otherwise.
SelectedDecorationListItem {
    id: row

    // A rule as RuleRules.ruleToVariant gives it.
    property var rule: ({})
    property bool selectionMode: false
    // Added rules accept "MATCH" as a target; custom rules do not.
    property bool allowMatch: true
    // rule → whether it is invalid; null: no check (any other named target is invalid).
    property var validityCheck: null
    signal editRequested(var rule)

    // The fixed row height every rule list gives its rows.
    readonly property real itemHeight: RuleRules.itemHeight(Theme.measure)
    readonly property bool subRule: rule.ruleAction === "SUB_RULE"
    readonly property string matchText: (rule.ruleAction === "RULE_SET" ? rule.ruleProvider : rule.content) ?? ""
    readonly property var destination: subRule ? rule.subRule : rule.ruleTarget
    readonly property int verdict: RuleRules.verdict(rule, allowMatch,
        typeof validityCheck === "function" ? (validityCheck(rule) ? 1 : 0) : -1)
    readonly property bool invalid: verdict === RuleRules.Invalid

    function showInfo() {
        const name = row.destination ?? ""
        Navigator.showDialog(row, Navigator.kitComponent("ConfirmDialog"),
                             {text: row.subRule ? L10n.invalidSubRule(name) : L10n.invalidPolicy(name)})
    }

    // The rule as its row reads, for a screen reader (the title item draws it).
    title: [rule.ruleAction ?? "", matchText, String(destination ?? "")].filter(s => s.length > 0).join(",")
    isSelecting: selectionMode
    isError: invalid
    minVerticalPadding: 0
    implicitHeight: itemHeight
    onOpened: row.editRequested(row.rule)

    titleItem: Column {
        width: parent ? parent.width : 0
        Text {
            textFormat: Text.PlainText
            objectName: "ruleKind"
            width: parent.width
            text: row.rule.ruleAction ?? ""
            font: Theme.toJetBrainsMono(Theme.bodyLarge)
            color: Theme.onSurface
            elide: Text.ElideRight
        }
        TooltipText {
            textFormat: Text.PlainText
            objectName: "ruleContent"
            width: parent.width
            text: row.matchText
            font: Theme.toJetBrainsMono(Theme.bodyMedium)
            color: Theme.alpha(Theme.onSurface, 0.6)
            maximumLineCount: 1
        }
    }
    leading: null
    trailing: Row {
        spacing: 4
        IconButton {
            objectName: "ruleInfo"
            visible: row.invalid
            anchors.verticalCenter: parent.verticalCenter
            iconName: "info"
            toolTip: L10n.information
            iconSize: Theme.ap(16)
            iconColor: Theme.error
            implicitWidth: iconSize + 16
            implicitHeight: iconSize + 16
            onClicked: row.showInfo()
        }
        Text {
            textFormat: Text.PlainText
            objectName: "ruleTarget"
            visible: row.destination !== undefined && row.destination !== null
            anchors.verticalCenter: parent.verticalCenter
            text: row.destination ?? ""
            font: Theme.toJetBrainsMono(Theme.bodyMedium)
            color: RuleRules.verdictColor(row.verdict, Theme.primary, Theme.tertiary, Theme.error)
        }
        CommonCheckBox {
            objectName: "rowCheck"
            Accessible.name: row.title
            anchors.verticalCenter: parent.verticalCenter
            value: row.isSelected
            onChanged: row.selected()
        }
    }
}
