import QtQuick
CustomRuleSheetPage { rule: 3; choice: "target" }
