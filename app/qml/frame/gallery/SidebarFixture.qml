import QtQuick
import Lumeri.Kit

// The sidebar's state without the application: the standard destinations, labelled as the client
// labels them.
QtObject {
    property bool shown: true
    property bool showLabels: true
    property int currentIndex: 0
    property var items: [
        {icon: "space_dashboard", label: L10n.dashboard, page: "dashboard"},
        {icon: "article", label: L10n.proxies, page: "proxies"},
        {icon: "folder", label: L10n.profiles, page: "profiles"},
        {icon: "view_timeline", label: L10n.requests, page: "requests"},
        {icon: "ballot", label: L10n.connections, page: "connections"},
        {icon: "adb", label: L10n.logs, page: "logs"},
        {icon: "construction", label: L10n.tools, page: "tools"}
    ]

    function toPage(index) { currentIndex = index }
    function toggleLabels() { showLabels = !showLabels }
    function reportPageAreaWidth(width) {}
}
