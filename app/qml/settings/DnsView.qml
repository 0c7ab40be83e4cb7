import QtQuick
import Lumeri.Kit
import Lumeri.Settings
import Lumeri.State

// The core's resolver settings, one field per row, under the frame titled "DNS" whose Reset
// (after a question) writes the default resolver settings alone: the override switch and the
// rest of the core settings keep their values.
SettingsPage {
    id: page
    objectName: "dnsView"
    title: "DNS"
    actions: [
        IconButton {
            objectName: "dnsReset"
            iconName: "replay"
            toolTip: L10n.reset
            onClicked: page.askReset()
        }
    ]

    function askReset() {
        Navigator.showDialog(page, Navigator.kitComponent("ConfirmDialog"),
                             {title: L10n.reset, text: L10n.resetTip}).then(sure => {
            if (sure === true)
                SettingsActions.resetDns()
        })
    }

    RowGroup { compact: page.compact; rows: [overrideRow] }
    RowGroup {
        compact: page.compact
        title: L10n.options
        rows: [status, listen, useHosts, useSystemHosts, ipv6, respectRules, preferH3, mode,
               fakeIpRange, fakeIpFilter, defaultNameserver, nameserverPolicy, nameserver,
               fallback, proxyNameserver]
    }
    RowGroup {
        compact: page.compact
        title: L10n.fallbackFilter
        rows: [geoip, geoipCode, geosite, ipcidr, domain]
    }

    Component { id: overrideRow; SwitchRow { objectName: "overrideDnsRow"; key: "overrideDns"; title: L10n.overrideDns; subtitle: L10n.overrideDnsDesc } }
    Component { id: status; SwitchRow { objectName: "dnsStatusRow"; key: "dns.enable"; title: L10n.status; subtitle: L10n.statusDesc } }
    Component {
        id: listen
        InputRow {
            objectName: "listenRow"
            key: "dns.listen"
            title: L10n.listen
            subtitle: current
            maxLength: 255
            validator: value => SettingRules.required(value, L10n.listen)
        }
    }
    Component { id: useHosts; SwitchRow { objectName: "useHostsRow"; key: "dns.useHosts"; title: L10n.useHosts } }
    Component { id: useSystemHosts; SwitchRow { objectName: "useSystemHostsRow"; key: "dns.useSystemHosts"; title: L10n.useSystemHosts } }
    Component { id: ipv6; SwitchRow { objectName: "dnsIpv6Row"; key: "dns.ipv6"; title: "IPv6" } }
    Component { id: respectRules; SwitchRow { objectName: "respectRulesRow"; key: "dns.respectRules"; title: L10n.respectRules; subtitle: L10n.respectRulesDesc } }
    Component { id: preferH3; SwitchRow { objectName: "preferH3Row"; key: "dns.preferH3"; title: "PreferH3"; subtitle: L10n.preferH3Desc } }
    Component { id: mode; OptionsRow { objectName: "dnsModeRow"; key: "dns.enhancedMode"; title: L10n.dnsMode; options: ["normal", "fakeIp", "redirHost", "hosts"] } }
    Component {
        id: fakeIpRange
        InputRow {
            objectName: "fakeIpRangeRow"
            key: "dns.fakeIpRange"
            title: L10n.fakeipRange
            subtitle: current
            maxLength: 64
            validator: value => SettingRules.required(value, L10n.fakeipRange)
        }
    }
    Component { id: fakeIpFilter; ListRow { objectName: "fakeIpFilterRow"; key: "dns.fakeIpFilter"; title: L10n.fakeipFilter; maxLength: 512 } }
    Component { id: defaultNameserver; ListRow { objectName: "defaultNameserverRow"; key: "dns.defaultNameserver"; title: L10n.defaultNameserver; subtitle: L10n.defaultNameserverDesc; maxLength: 2048 } }
    Component { id: nameserverPolicy; ListRow { objectName: "nameserverPolicyRow"; key: "dns.nameserverPolicy"; keyed: true; title: L10n.nameserverPolicy; subtitle: L10n.nameserverPolicyDesc } }
    Component { id: nameserver; ListRow { objectName: "nameserverRow"; key: "dns.nameserver"; title: L10n.nameserver; subtitle: L10n.nameserverDesc; maxLength: 2048 } }
    Component { id: fallback; ListRow { objectName: "fallbackRow"; key: "dns.fallback"; title: L10n.fallback; subtitle: L10n.fallbackDesc; maxLength: 2048 } }
    Component { id: proxyNameserver; ListRow { objectName: "proxyNameserverRow"; key: "dns.proxyServerNameserver"; title: L10n.proxyNameserver; subtitle: L10n.proxyNameserverDesc; maxLength: 2048 } }
    Component { id: geoip; SwitchRow { objectName: "geoipRow"; key: "dns.fallbackFilter.geoip"; title: "Geoip" } }
    Component {
        id: geoipCode
        InputRow {
            objectName: "geoipCodeRow"
            key: "dns.fallbackFilter.geoipCode"
            title: L10n.geoipCode
            subtitle: current
            maxLength: 16
            validator: value => SettingRules.required(value, L10n.geoipCode)
        }
    }
    Component { id: geosite; ListRow { objectName: "geositeRow"; key: "dns.fallbackFilter.geosite"; title: "Geosite"; maxLength: 128 } }
    Component { id: ipcidr; ListRow { objectName: "ipcidrRow"; key: "dns.fallbackFilter.ipcidr"; title: L10n.ipcidr; maxLength: 64 } }
    Component { id: domain; ListRow { objectName: "domainRow"; key: "dns.fallbackFilter.domain"; title: L10n.domain; maxLength: 512 } }
}
