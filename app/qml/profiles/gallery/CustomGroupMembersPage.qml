import QtQuick
CustomGroupSheetPage { subPage: "proxies" }
