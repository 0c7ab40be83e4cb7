import QtQuick
import Lumeri.Kit
import Lumeri.Settings
import Lumeri.State

// The general core settings, one field per row. Narrow windows show each row in its own card,
// without the keep-alive row (in hosted mode only the first six rows).
SettingsPage {
    id: page
    objectName: "configView"
    title: SettingsEnvironment.hostedMode ? L10n.hostedBasicSettings : L10n.basicConfig

    readonly property list<Component> wideRows: [logLevel, userAgent, keepAlive, testUrl, ports,
        hosts, ipv6, allowLan, unifiedDelay, appendSystemDns, findProcess, tcpConcurrent,
        geodataLoader, externalController]
    readonly property var narrowRows: {
        const rows = [testUrl, ports, ipv6, allowLan, unifiedDelay, tcpConcurrent, logLevel,
                      userAgent, hosts, appendSystemDns, findProcess, geodataLoader,
                      externalController]
        return SettingsEnvironment.hostedMode ? rows.slice(0, 6) : rows
    }

    RowGroup {
        visible: !page.compact
        active: !page.compact
        rows: page.wideRows
    }
    Repeater {
        model: page.compact ? page.narrowRows : []
        MobileGlassSection {
            id: narrowRow
            required property Component modelData
            width: parent ? parent.width : 0
            Loader {
                width: parent ? parent.width : 0
                sourceComponent: narrowRow.modelData
            }
        }
    }

    // Loaders make the rows, so each row holds what it reads: Qt 6.4's Loader refuses components
    // bound to their file, and an unbound one reaches this file's ids only through the context.

    Component {
        id: logLevel
        OptionsRow {
            objectName: "logLevelRow"
            key: SettingKey.coreLogLevel
            title: L10n.logLevel
            options: ["debug", "info", "warning", "error", "silent"]
        }
    }
    Component {
        id: userAgent
        ListItem {
            objectName: "userAgentRow"
            SettingField { id: globalUa; key: SettingKey.coreGlobalUa }
            SettingField { id: customUa; key: SettingKey.appCustomUserAgent }
            Component { id: userAgentDialog; UserAgentDialog {} }
            title: L10n.userAgent
            subtitle: globalUa.value === null || globalUa.value === undefined ? L10n.defaultText
                                                                               : globalUa.value
            tappable: true
            onTapped: Navigator.showDialog(this, userAgentDialog,
                                           {globalUa: globalUa.value, storedCustom: customUa.value})
                .then(result => {
                    if (result !== undefined && result !== null)
                        SettingRules.storeUserAgent(result.value, result.isCustom)
                })
        }
    }
    Component {
        id: keepAlive
        InputRow {
            objectName: "keepAliveRow"
            key: SettingKey.coreKeepAliveInterval
            title: L10n.keepAliveIntervalDesc
            subtitle: L10n.secondsCount(Number(current))
            numeric: true
            maxLength: 10
            suffixText: L10n.seconds
            resetValue: "30"
            validator: value => SettingRules.integer(value, L10n.interval)
        }
    }
    Component {
        id: testUrl
        InputRow {
            objectName: "testUrlRow"
            key: SettingKey.appTestUrl
            title: L10n.testUrl
            subtitle: current
            maxLength: 2048
            resetValue: SettingRules.defaultTestUrl()
            validator: value => SettingRules.url(value, L10n.testUrl)
        }
    }
    Component {
        id: ports
        ListItem {
            objectName: "portRow"
            SettingField { id: mixedPort; key: SettingKey.coreMixedPort }
            Component { id: portsDialog; PortsDialog {} }
            title: L10n.port
            subtitle: String(mixedPort.value)
            tappable: true
            onTapped: Navigator.showDialog(this, portsDialog, {})
        }
    }
    Component { id: hosts; ListRow { objectName: "hostsRow"; key: SettingKey.coreHosts; keyed: true; title: "Hosts"; subtitle: L10n.hostsDesc } }
    Component { id: ipv6; SwitchRow { objectName: "ipv6Row"; key: SettingKey.coreIpv6; title: "IPv6"; subtitle: L10n.ipv6Desc } }
    Component { id: allowLan; SwitchRow { objectName: "allowLanRow"; key: SettingKey.coreAllowLan; title: L10n.allowLan; subtitle: L10n.allowLanDesc } }
    Component { id: unifiedDelay; SwitchRow { objectName: "unifiedDelayRow"; key: SettingKey.coreUnifiedDelay; title: L10n.unifiedDelay; subtitle: L10n.unifiedDelayDesc } }
    Component { id: appendSystemDns; SwitchRow { objectName: "appendSystemDnsRow"; key: SettingKey.networkAppendSystemDns; title: L10n.appendSystemDns; subtitle: L10n.appendSystemDnsTip } }
    Component { id: findProcess; SwitchRow { objectName: "findProcessRow"; key: SettingKey.coreFindProcessMode; title: L10n.findProcessMode; subtitle: L10n.findProcessModeDesc } }
    Component { id: tcpConcurrent; SwitchRow { objectName: "tcpConcurrentRow"; key: SettingKey.coreTcpConcurrent; title: L10n.tcpConcurrent; subtitle: L10n.tcpConcurrentDesc } }
    Component { id: geodataLoader; SwitchRow { objectName: "geodataLoaderRow"; key: SettingKey.coreGeodataLoader; title: L10n.geodataLoader; subtitle: L10n.geodataLoaderDesc } }
    Component { id: externalController; SwitchRow { objectName: "externalControllerRow"; key: SettingKey.coreExternalController; title: L10n.externalController; subtitle: L10n.externalControllerDesc } }
}
