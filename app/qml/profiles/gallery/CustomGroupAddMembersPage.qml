import QtQuick
CustomGroupSheetPage { subPage: "add" }
