import QtQuick
CustomGroupSheetPage { subPage: "icon" }
