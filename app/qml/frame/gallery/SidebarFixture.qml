import QtQuick

// The sidebar's state without the application: the standard destinations, English labels.
QtObject {
    property bool shown: true
    property bool showLabels: true
    property int currentIndex: 0
    property var items: [
        {icon: "space_dashboard", label: "Dashboard", page: "dashboard"},
        {icon: "article", label: "Proxies", page: "proxies"},
        {icon: "folder", label: "Profiles", page: "profiles"},
        {icon: "view_timeline", label: "Requests", page: "requests"},
        {icon: "ballot", label: "Connections", page: "connections"},
        {icon: "adb", label: "Logs", page: "logs"},
        {icon: "construction", label: "Tools", page: "tools"}
    ]

    function toPage(index) { currentIndex = index }
    function toggleLabels() { showLabels = !showLabels }
    function reportPageAreaWidth(width) {}
}
