import QtQuick
import Lumeri.Shell

HostedDesktopHome {
    shell: DesktopShell {
        email: "mei.chen@example.com"
        planName: "Pro · 200 GB monthly"
        siteName: "Lumeri Cloud"
    }
    connection: ConnectedFixture {}
}
