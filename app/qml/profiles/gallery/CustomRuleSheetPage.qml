pragma ComponentBehavior: Bound
import QtQuick
import Lumeri.Profiles

// The rule sheet: a new rule, a stored one, or one of its choice pages.
ProfilesScene {
    id: scene
    // The index of the stored rule; -1 for a new one.
    property int rule: -1
    // "", "kind", "target".
    property string choice: ""
    overwriteType: 2
    customData: true
    page: Component { CustomRulesView { profileId: scene.fixture.firstId } }
    opened: stack => {
        stack.currentPage.openSheet(stack.currentPage.list.ruleId(scene.rule))
        if (scene.choice.length === 0)
            return
        scene.whenShown("editCustomRuleView", form => {
            if (scene.choice === "kind")
                form.chooseKind()
            else
                form.chooseTarget()
        })
    }
}
