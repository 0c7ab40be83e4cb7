import QtQuick
CustomRuleSheetPage {}
