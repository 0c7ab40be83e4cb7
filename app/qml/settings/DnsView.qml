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

    Component { id: overrideRow; SwitchRow { objectName: "overrideDnsRow"; value: SettingValues.overrideDns; onEdited: value => SettingValues.overrideDns = value; title: L10n.overrideDns; subtitle: L10n.overrideDnsDesc } }
    Component { id: status; SwitchRow { objectName: "dnsStatusRow"; value: SettingValues.dnsEnable; onEdited: value => SettingValues.dnsEnable = value; title: L10n.status; subtitle: L10n.statusDesc } }
    Component {
        id: listen
        InputRow {
            objectName: "listenRow"
            value: SettingValues.dnsListen
            onEdited: value => SettingValues.dnsListen = value
            title: L10n.listen
            subtitle: current
            maxLength: 255
            validator: value => SettingRules.required(value, L10n.listen)
        }
    }
    Component { id: useHosts; SwitchRow { objectName: "useHostsRow"; value: SettingValues.dnsUseHosts; onEdited: value => SettingValues.dnsUseHosts = value; title: L10n.useHosts } }
    Component { id: useSystemHosts; SwitchRow { objectName: "useSystemHostsRow"; value: SettingValues.dnsUseSystemHosts; onEdited: value => SettingValues.dnsUseSystemHosts = value; title: L10n.useSystemHosts } }
    Component { id: ipv6; SwitchRow { objectName: "dnsIpv6Row"; value: SettingValues.dnsIpv6; onEdited: value => SettingValues.dnsIpv6 = value; title: "IPv6" } }
    Component { id: respectRules; SwitchRow { objectName: "respectRulesRow"; value: SettingValues.dnsRespectRules; onEdited: value => SettingValues.dnsRespectRules = value; title: L10n.respectRules; subtitle: L10n.respectRulesDesc } }
    Component { id: preferH3; SwitchRow { objectName: "preferH3Row"; value: SettingValues.dnsPreferH3; onEdited: value => SettingValues.dnsPreferH3 = value; title: "PreferH3"; subtitle: L10n.preferH3Desc } }
    Component { id: mode; OptionsRow { objectName: "dnsModeRow"; value: SettingValues.dnsEnhancedMode; onEdited: value => SettingValues.dnsEnhancedMode = value; title: L10n.dnsMode; options: ["normal", "fakeIp", "redirHost", "hosts"] } }
    Component {
        id: fakeIpRange
        InputRow {
            objectName: "fakeIpRangeRow"
            value: SettingValues.dnsFakeIpRange
            onEdited: value => SettingValues.dnsFakeIpRange = value
            title: L10n.fakeipRange
            subtitle: current
            maxLength: 64
            validator: value => SettingRules.required(value, L10n.fakeipRange)
        }
    }
    Component { id: fakeIpFilter; ListRow { objectName: "fakeIpFilterRow"; value: SettingValues.dnsFakeIpFilter; onEdited: value => SettingValues.dnsFakeIpFilter = value; title: L10n.fakeipFilter; maxLength: 512 } }
    Component { id: defaultNameserver; ListRow { objectName: "defaultNameserverRow"; value: SettingValues.dnsDefaultNameserver; onEdited: value => SettingValues.dnsDefaultNameserver = value; title: L10n.defaultNameserver; subtitle: L10n.defaultNameserverDesc; maxLength: 2048 } }
    Component { id: nameserverPolicy; ListRow { objectName: "nameserverPolicyRow"; value: SettingValues.dnsNameserverPolicy; onEdited: value => SettingValues.dnsNameserverPolicy = value; keyed: true; title: L10n.nameserverPolicy; subtitle: L10n.nameserverPolicyDesc } }
    Component { id: nameserver; ListRow { objectName: "nameserverRow"; value: SettingValues.dnsNameserver; onEdited: value => SettingValues.dnsNameserver = value; title: L10n.nameserver; subtitle: L10n.nameserverDesc; maxLength: 2048 } }
    Component { id: fallback; ListRow { objectName: "fallbackRow"; value: SettingValues.dnsFallback; onEdited: value => SettingValues.dnsFallback = value; title: L10n.fallback; subtitle: L10n.fallbackDesc; maxLength: 2048 } }
    Component { id: proxyNameserver; ListRow { objectName: "proxyNameserverRow"; value: SettingValues.dnsProxyServerNameserver; onEdited: value => SettingValues.dnsProxyServerNameserver = value; title: L10n.proxyNameserver; subtitle: L10n.proxyNameserverDesc; maxLength: 2048 } }
    Component { id: geoip; SwitchRow { objectName: "geoipRow"; value: SettingValues.dnsFallbackFilterGeoip; onEdited: value => SettingValues.dnsFallbackFilterGeoip = value; title: "Geoip" } }
    Component {
        id: geoipCode
        InputRow {
            objectName: "geoipCodeRow"
            value: SettingValues.dnsFallbackFilterGeoipCode
            onEdited: value => SettingValues.dnsFallbackFilterGeoipCode = value
            title: L10n.geoipCode
            subtitle: current
            maxLength: 16
            validator: value => SettingRules.required(value, L10n.geoipCode)
        }
    }
    Component { id: geosite; ListRow { objectName: "geositeRow"; value: SettingValues.dnsFallbackFilterGeosite; onEdited: value => SettingValues.dnsFallbackFilterGeosite = value; title: "Geosite"; maxLength: 128 } }
    Component { id: ipcidr; ListRow { objectName: "ipcidrRow"; value: SettingValues.dnsFallbackFilterIpcidr; onEdited: value => SettingValues.dnsFallbackFilterIpcidr = value; title: L10n.ipcidr; maxLength: 64 } }
    Component { id: domain; ListRow { objectName: "domainRow"; value: SettingValues.dnsFallbackFilterDomain; onEdited: value => SettingValues.dnsFallbackFilterDomain = value; title: L10n.domain; maxLength: 512 } }
}
