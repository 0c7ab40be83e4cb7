import QtQuick
import Lumeri.Kit
import Lumeri.Shell
import Lumeri.State

// The preferences section: the preferences view over the section's maintenance actions, built
// afresh each time the section is selected (leaving it drops a running check's outcome).
Item {
    id: page
    objectName: "desktopPreferencesPage"

    // The section's state; the gallery and tests hand one with actions of their own.
    property DesktopPreferences preferences: DesktopPreferences {}

    HostedDesktopPreferencesView {
        anchors.fill: parent
        checkUpdate: () => page.preferences.checkUpdate()
        // Offered where the landing-proxy editor is part of this build.
        openLandingProxy: Pages.has("landingProxy")
                          ? () => Navigator.push(page, Pages.url("landingProxy")) : null
        exportDiagnostics: () => page.preferences.exportDiagnostics()
        clearDiagnostics: () => page.preferences.clearDiagnostics()
        checkingUpdate: page.preferences.checking
        showUpToDate: page.preferences.upToDate
        currentVersion: page.preferences.currentVersion
    }
}
