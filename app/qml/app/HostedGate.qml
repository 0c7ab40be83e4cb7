import QtQuick
import QtQuick.Controls.Material
import Lumeri.Kit
import Lumeri.App

// The sign-in gate: the one screen the session (and the site identifier) calls for. The choice
// is the root's; a screen whose module this build lacks leaves the glass background empty.
Item {
    id: gate
    objectName: "hostedGate"

    readonly property int screen: AppRoot.gateScreen
    readonly property url page: {
        switch (screen) {
        case AppRoot.Home:
            return AppRoot.homeUrl
        case AppRoot.SignIn:
            return AppRoot.signInUrl
        case AppRoot.Identifier:
            return AppRoot.identifierUrl
        }
        return ""
    }

    MobileGlassBackground {
        anchors.fill: parent
        visible: gate.screen !== AppRoot.Home || pageLoader.status !== Loader.Ready

        BusyIndicator {
            objectName: "gateLoading"
            anchors.centerIn: parent
            running: gate.screen === AppRoot.Loading
            visible: running
        }
    }

    GuardedLoader {
        id: pageLoader
        objectName: "gatePage"
        anchors.fill: parent
        active: gate.page.toString().length > 0
        source: gate.page
        onLoaded: {
            // The sign-in screen in gate mode: a sign-in that can use the service hands over to
            // the application root instead of staying on the account page.
            if (gate.screen === AppRoot.SignIn && item.gate !== undefined) // qmllint disable type
                item.gate = true
            // The sign-in screen's callback, where it has one.
            if (item.checkUpdateRequested !== undefined)
                item.checkUpdateRequested.connect(AppRoot.checkUpdate)
        }
    }
}
