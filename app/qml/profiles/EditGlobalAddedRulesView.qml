import QtQuick
import Lumeri.Kit
import Lumeri.Profiles

// The global added rules, each switched on or off for one profile; the rules themselves stay.
CommonScaffold {
    id: page
    objectName: "editGlobalRulesView"

    property OverwriteState overwrite

    title: L10n.editGlobalRules

    NullStatus {
        anchors.fill: parent
        visible: page.overwrite.globalRules.length === 0
        label: L10n.nullTip(L10n.rule)
        illustration: Component { RuleEmptyIllustration {} }
    }
    ListView {
        anchors.fill: parent
        visible: page.overwrite.globalRules.length > 0
        leftMargin: 16
        rightMargin: 16
        topMargin: 16
        bottomMargin: 16
        model: page.overwrite.globalRules
        delegate: RuleStatusItem {
            required property var modelData
            required property int index
            width: ListView.view.width - 32
            height: RuleRules.itemHeight(Theme.measure)
            ItemPosition.position: KitLayout.itemPosition(index, page.overwrite.globalRules.length)
            rule: modelData.rule
            value: modelData.enabled
            onChanged: v => page.overwrite.setGlobalRuleEnabled(modelData.rule.id, v)
        }
    }
}
