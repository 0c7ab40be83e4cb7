import QtQuick
import Lumeri.Kit
import Lumeri.Profiles

// The rule dialog editing a GEOIP rule (its parameter cards shown), over the rule rows.
PageStack {
    id: stack
    initialPage: RuleRowsPage {}
    Component {
        id: dialog
        AddOrEditRuleDialog {}
    }
    Component.onCompleted: Navigator.showDialog(stack.currentPage, dialog, {
        rule: RuleRules.submit(null, "GEOIP", "CN", "DIRECT", false, true)
    })
}
