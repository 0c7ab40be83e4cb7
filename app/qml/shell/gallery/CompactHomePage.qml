import QtQuick
import Lumeri.Kit
import Lumeri.Shell

// The compact home on its background with the compact bar, as the home page shows it.
MobileGlassBackground {
    MobileDashboardView {
        anchors.fill: parent
        anchors.bottomMargin: bar.height
        title: "Lumeri Cloud"
        connection: ConnectedFixture {}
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
