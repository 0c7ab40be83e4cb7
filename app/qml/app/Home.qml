import QtQuick
import Lumeri.App
import Lumeri.Desktop
import Lumeri.Kit

// The home: behind the sign-in gate in hosted mode, else the shell's home page when the shell is
// part of the build. Either that cannot be built shows the error placeholder.
Item {
    id: home
    objectName: "home"

    GuardedLoader {
        anchors.fill: parent
        active: AppRoot.hosted
        sourceComponent: HostedGate {}
    }
    GuardedLoader {
        objectName: "homePageLoader"
        anchors.fill: parent
        active: !AppRoot.hosted && AppRoot.homeUrl.toString().length > 0
        source: AppRoot.homeUrl
        // The standard home's rail beside its pages on wide windows.
        onLoaded: {
            if (item.sidebarState !== undefined) // qmllint disable type
                item.sidebarState = Desktop.sidebar
        }
    }
}
