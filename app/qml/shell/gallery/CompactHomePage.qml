import QtQuick
import Lumeri.Kit
import Lumeri.Shell

// The compact home after a failed connect: the failure stays under the status until the next
// toggle.
MobileGlassBackground {
    MobileDashboardView {
        anchors.fill: parent
        anchors.bottomMargin: bar.height
        title: "Lumeri Cloud"
        connection: ConnectedFixture {
            started: false
            runTime: -1
            Component.onCompleted: toggleCompact()
        }
    }
    MobileGlassNavigationBar {
        id: bar
        anchors.bottom: parent.bottom
        width: parent.width
        destinations: [{icon: "power_settings_new", label: L10n.hostedHome},
                       {icon: "all_inclusive", label: L10n.account},
                       {icon: "more_horiz", label: L10n.more}]
        selectedIndex: 0
    }
}
