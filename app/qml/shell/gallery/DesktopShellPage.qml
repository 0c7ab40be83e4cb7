import QtQuick
import Lumeri.Shell

ShellFrame {
    shell: DesktopShell {
        siteName: "Lumeri Cloud"
        account: ({email: "mei.chen@example.com", balance: 1234, planName: "Pro · 200 GB monthly",
                   upload: 9.4e9, download: 38.2e9, total: 214748364800, expiredAt: 1790812800,
                   active: true})
    }
    connection: ConnectedFixture {
        upload: 182000
        download: 2640000
    }
}
