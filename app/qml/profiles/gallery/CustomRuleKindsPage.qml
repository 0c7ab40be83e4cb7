import QtQuick
CustomRuleSheetPage { choice: "kind" }
