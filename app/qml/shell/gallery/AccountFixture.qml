import Lumeri.Shell

// A signed-in account with a balance and a plan a fifth used.
DesktopShell {
    live: false
    siteName: "Lumeri Cloud"
    account: ({email: "mei.chen@example.com", balance: 1234, planName: "Pro · 200 GB monthly",
               upload: 9.4e9, download: 38.2e9, total: 214748364800, expiredAt: 1790812800,
               active: true})
}
