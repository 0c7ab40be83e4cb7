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
            value: SettingValues.coreLogLevel
            onEdited: value => SettingValues.coreLogLevel = value
            title: L10n.logLevel
            options: ["debug", "info", "warning", "error", "silent"]
        }
    }
    Component {
        id: userAgent
        ListItem {
            objectName: "userAgentRow"
            Component { id: userAgentDialog; UserAgentDialog {} }
            title: L10n.userAgent
            subtitle: SettingValues.coreGlobalUa ?? L10n.defaultText
            tappable: true
            onTapped: Navigator.showDialog(this, userAgentDialog,
                                           {globalUa: SettingValues.coreGlobalUa,
                                            storedCustom: SettingValues.appCustomUserAgent})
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
            value: SettingValues.coreKeepAliveInterval
            onEdited: value => SettingValues.coreKeepAliveInterval = value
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
            value: SettingValues.appTestUrl
            onEdited: value => SettingValues.appTestUrl = value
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
            Component { id: portsDialog; PortsDialog {} }
            title: L10n.port
            subtitle: String(SettingValues.coreMixedPort)
            tappable: true
            onTapped: Navigator.showDialog(this, portsDialog, {})
        }
    }
    Component { id: hosts; ListRow { objectName: "hostsRow"; value: SettingValues.coreHosts; onEdited: value => SettingValues.coreHosts = value; keyed: true; title: "Hosts"; subtitle: L10n.hostsDesc } }
    Component { id: ipv6; SwitchRow { objectName: "ipv6Row"; value: SettingValues.coreIpv6; onEdited: value => SettingValues.coreIpv6 = value; title: "IPv6"; subtitle: L10n.ipv6Desc } }
    Component { id: allowLan; SwitchRow { objectName: "allowLanRow"; value: SettingValues.coreAllowLan; onEdited: value => SettingValues.coreAllowLan = value; title: L10n.allowLan; subtitle: L10n.allowLanDesc } }
    Component { id: unifiedDelay; SwitchRow { objectName: "unifiedDelayRow"; value: SettingValues.coreUnifiedDelay; onEdited: value => SettingValues.coreUnifiedDelay = value; title: L10n.unifiedDelay; subtitle: L10n.unifiedDelayDesc } }
    Component { id: appendSystemDns; SwitchRow { objectName: "appendSystemDnsRow"; value: SettingValues.networkAppendSystemDns; onEdited: value => SettingValues.networkAppendSystemDns = value; title: L10n.appendSystemDns; subtitle: L10n.appendSystemDnsTip } }
    Component { id: findProcess; SwitchRow { objectName: "findProcessRow"; value: SettingValues.coreFindProcessMode; onEdited: value => SettingValues.coreFindProcessMode = value; title: L10n.findProcessMode; subtitle: L10n.findProcessModeDesc } }
    Component { id: tcpConcurrent; SwitchRow { objectName: "tcpConcurrentRow"; value: SettingValues.coreTcpConcurrent; onEdited: value => SettingValues.coreTcpConcurrent = value; title: L10n.tcpConcurrent; subtitle: L10n.tcpConcurrentDesc } }
    Component { id: geodataLoader; SwitchRow { objectName: "geodataLoaderRow"; value: SettingValues.coreGeodataLoader; onEdited: value => SettingValues.coreGeodataLoader = value; title: L10n.geodataLoader; subtitle: L10n.geodataLoaderDesc } }
    Component { id: externalController; SwitchRow { objectName: "externalControllerRow"; value: SettingValues.coreExternalController; onEdited: value => SettingValues.coreExternalController = value; title: L10n.externalController; subtitle: L10n.externalControllerDesc } }
}
