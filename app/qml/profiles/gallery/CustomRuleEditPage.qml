import QtQuick
CustomRuleSheetPage { rule: 3 }
