import QtQuick
import Lumeri.Kit
import Lumeri.Settings
import Lumeri.State

// How traffic is captured: the system proxy with its bypass list, and TUN with its stack. The
// TUN switch only writes tun.enable; the controller authorises the core and may switch it back.
Column {
    id: view
    property bool compact: false

    RowGroup {
        compact: view.compact
        title: L10n.system
        rows: [systemProxy, bypass]
    }
    RowGroup {
        compact: view.compact
        title: L10n.options
        rows: [tun, stack]
    }

    Component { id: systemProxy; SwitchRow { objectName: "systemProxyRow"; value: SettingValues.networkSystemProxy; onEdited: value => SettingValues.networkSystemProxy = value; title: L10n.systemProxy; subtitle: L10n.systemProxyDesc } }
    Component { id: bypass; ListRow { objectName: "bypassDomainRow"; value: SettingValues.networkBypassDomain; onEdited: value => SettingValues.networkBypassDomain = value; title: L10n.bypassDomain; subtitle: L10n.bypassDomainDesc; maxLength: 512 } }
    Component { id: tun; SwitchRow { objectName: "tunRow"; value: SettingValues.tunEnable; onEdited: value => SettingValues.tunEnable = value; title: L10n.tun; subtitle: L10n.tunDesc } }
    Component { id: stack; OptionsRow { objectName: "tunStackRow"; value: SettingValues.tunStack; onEdited: value => SettingValues.tunStack = value; title: L10n.stackMode; options: ["gvisor", "system", "mixed"] } }
}
