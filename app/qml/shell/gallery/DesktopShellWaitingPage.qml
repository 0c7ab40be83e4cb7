import QtQuick
import Lumeri.Shell

// Signed in, the core is up, the nodes are still being fetched: the button waits.
ShellFrame {
    shell: DesktopShell { live: false; siteName: "Lumeri Cloud" }
    connection: HomeConnection {
        live: false
        sessionInitialised: true
        canUseService: true
        hasProfiles: true
        nodeSyncPending: true
        initialised: true
        coreStatus: "connected"
    }
}
