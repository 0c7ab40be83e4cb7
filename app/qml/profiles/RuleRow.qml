import QtQuick
import Lumeri.Kit
import Lumeri.Profiles

// One rule of a rule list: its kind and content in the monospaced face on the left, its target
// (the sub-rule for SUB-RULE) on the right in the verdict's colour, with an info button while the
// rule is invalid. A tap selects while the list is selecting and opens it otherwise.
SelectedDecorationListItem {
    id: row

    // The kind's name (DOMAIN_SUFFIX).
    property string ruleAction
    // The content, the rule provider for RULE-SET; "" when none.
    property string matchText
    // The target, the sub-rule for SUB-RULE; "" when none.
    property string destination
    // A RuleRules.Verdict: how the target is drawn.
    property int verdict: RuleRules.Valid
    property bool selectionMode: false

    // The fixed row height every rule list gives its rows.
    readonly property real itemHeight: RuleRules.itemHeight(Theme.measure)
    readonly property bool subRule: ruleAction === "SUB_RULE"
    readonly property bool invalid: verdict === RuleRules.Invalid

    function showInfo() {
        Navigator.showDialog(row, Navigator.kitComponent("ConfirmDialog"),
                             {text: row.subRule ? L10n.invalidSubRule(row.destination) : L10n.invalidPolicy(row.destination)})
    }

    // The rule as its row reads, for a screen reader (the title item draws it).
    title: [ruleAction, matchText, destination].filter(s => s.length > 0).join(",")
    isSelecting: selectionMode
    isError: invalid
    minVerticalPadding: 0
    implicitHeight: itemHeight

    titleItem: Column {
        width: parent ? parent.width : 0
        Text {
            textFormat: Text.PlainText
            objectName: "ruleKind"
            width: parent.width
            text: row.ruleAction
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
            visible: row.destination.length > 0
            anchors.verticalCenter: parent.verticalCenter
            text: row.destination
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
