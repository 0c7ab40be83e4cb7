import QtQuick
CustomGroupSheetPage { group: "" }
