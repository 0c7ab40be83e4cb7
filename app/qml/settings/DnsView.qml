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

    Component { id: overrideRow; SwitchRow { objectName: "overrideDnsRow"; key: SettingKey.overrideDns; title: L10n.overrideDns; subtitle: L10n.overrideDnsDesc } }
    Component { id: status; SwitchRow { objectName: "dnsStatusRow"; key: SettingKey.dnsEnable; title: L10n.status; subtitle: L10n.statusDesc } }
    Component {
        id: listen
        InputRow {
            objectName: "listenRow"
            key: SettingKey.dnsListen
            title: L10n.listen
            subtitle: current
            maxLength: 255
            validator: value => SettingRules.required(value, L10n.listen)
        }
    }
    Component { id: useHosts; SwitchRow { objectName: "useHostsRow"; key: SettingKey.dnsUseHosts; title: L10n.useHosts } }
    Component { id: useSystemHosts; SwitchRow { objectName: "useSystemHostsRow"; key: SettingKey.dnsUseSystemHosts; title: L10n.useSystemHosts } }
    Component { id: ipv6; SwitchRow { objectName: "dnsIpv6Row"; key: SettingKey.dnsIpv6; title: "IPv6" } }
    Component { id: respectRules; SwitchRow { objectName: "respectRulesRow"; key: SettingKey.dnsRespectRules; title: L10n.respectRules; subtitle: L10n.respectRulesDesc } }
    Component { id: preferH3; SwitchRow { objectName: "preferH3Row"; key: SettingKey.dnsPreferH3; title: "PreferH3"; subtitle: L10n.preferH3Desc } }
    Component { id: mode; OptionsRow { objectName: "dnsModeRow"; key: SettingKey.dnsEnhancedMode; title: L10n.dnsMode; options: ["normal", "fakeIp", "redirHost", "hosts"] } }
    Component {
        id: fakeIpRange
        InputRow {
            objectName: "fakeIpRangeRow"
            key: SettingKey.dnsFakeIpRange
            title: L10n.fakeipRange
            subtitle: current
            maxLength: 64
            validator: value => SettingRules.required(value, L10n.fakeipRange)
        }
    }
    Component { id: fakeIpFilter; ListRow { objectName: "fakeIpFilterRow"; key: SettingKey.dnsFakeIpFilter; title: L10n.fakeipFilter; maxLength: 512 } }
    Component { id: defaultNameserver; ListRow { objectName: "defaultNameserverRow"; key: SettingKey.dnsDefaultNameserver; title: L10n.defaultNameserver; subtitle: L10n.defaultNameserverDesc; maxLength: 2048 } }
    Component { id: nameserverPolicy; ListRow { objectName: "nameserverPolicyRow"; key: SettingKey.dnsNameserverPolicy; keyed: true; title: L10n.nameserverPolicy; subtitle: L10n.nameserverPolicyDesc } }
    Component { id: nameserver; ListRow { objectName: "nameserverRow"; key: SettingKey.dnsNameserver; title: L10n.nameserver; subtitle: L10n.nameserverDesc; maxLength: 2048 } }
    Component { id: fallback; ListRow { objectName: "fallbackRow"; key: SettingKey.dnsFallback; title: L10n.fallback; subtitle: L10n.fallbackDesc; maxLength: 2048 } }
    Component { id: proxyNameserver; ListRow { objectName: "proxyNameserverRow"; key: SettingKey.dnsProxyServerNameserver; title: L10n.proxyNameserver; subtitle: L10n.proxyNameserverDesc; maxLength: 2048 } }
    Component { id: geoip; SwitchRow { objectName: "geoipRow"; key: SettingKey.dnsFallbackFilterGeoip; title: "Geoip" } }
    Component {
        id: geoipCode
        InputRow {
            objectName: "geoipCodeRow"
            key: SettingKey.dnsFallbackFilterGeoipCode
            title: L10n.geoipCode
            subtitle: current
            maxLength: 16
            validator: value => SettingRules.required(value, L10n.geoipCode)
        }
    }
    Component { id: geosite; ListRow { objectName: "geositeRow"; key: SettingKey.dnsFallbackFilterGeosite; title: "Geosite"; maxLength: 128 } }
    Component { id: ipcidr; ListRow { objectName: "ipcidrRow"; key: SettingKey.dnsFallbackFilterIpcidr; title: L10n.ipcidr; maxLength: 64 } }
    Component { id: domain; ListRow { objectName: "domainRow"; key: SettingKey.dnsFallbackFilterDomain; title: L10n.domain; maxLength: 512 } }
}
