import QtQuick
import Lumeri.Kit
import Lumeri.Shell

// What the home page shows for a hosted account: the desktop shell above 600 wide, the compact
// home with its bar in a narrow window (where the desktop shell never appears).
Item {
    id: frame

    property DesktopShell shell
    property HomeConnection connection

    HostedDesktopHome {
        anchors.fill: parent
        visible: frame.width > 600
        shell: frame.shell
        connection: frame.connection
    }
    MobileGlassBackground {
        anchors.fill: parent
        visible: frame.width <= 600
        MobileDashboardView {
            anchors.fill: parent
            anchors.bottomMargin: bar.height
            title: frame.shell.siteName
            connection: frame.connection
        }
        MobileGlassNavigationBar {
            id: bar
            anchors.bottom: parent.bottom
            width: parent.width
            destinations: [{icon: "power_settings_new", label: L10n.hostedHome},
                           {icon: "all_inclusive", label: L10n.account},
                           {icon: "more_horiz", label: L10n.more}]
        }
    }
}
