import QtQuick
CustomGroupSheetPage { group: "Auto select"; subPage: "use" }
