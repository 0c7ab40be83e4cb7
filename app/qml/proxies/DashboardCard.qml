import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Lumeri.Kit
import Lumeri.Proxies

// One dashboard card by its name (DashboardWidget): traffic speed and usage, the two outbound-mode
// cards, the TUN and system-proxy switches with their option sheets, the network check, the local
// address and the memory figure.
Loader {
    id: card

    property string widget

    sourceComponent: {
        switch (widget) {
        case "networkSpeed": return networkSpeed
        case "trafficUsage": return trafficUsage
        case "outboundMode": return outboundMode
        case "outboundModeV2": return outboundModeV2
        case "tunButton": return tunButton
        case "systemProxyButton": return systemProxyButton
        case "networkDetection": return networkDetection
        case "intranetIp": return intranetIp
        case "memoryInfo": return memoryInfo
        default: return null
        }
    }

    DashboardCardsState { id: values }

    // The value line's text style: body-medium one larger, at 80 %.
    readonly property font valueFont: Theme.adjustSize(Theme.bodyMedium, 1)

    Component {
        id: networkSpeed
        CommonCard {
            objectName: "networkSpeedCard"
            layer.enabled: true
            ColumnLayout {
                anchors.fill: parent
                spacing: 0
                InfoHeader {
                    Layout.fillWidth: true
                    label: L10n.networkSpeed
                    iconName: "speed"
                    Text {
                        anchors.verticalCenter: parent ? parent.verticalCenter : undefined
                        text: values.speedText
                        font: Theme.bodySmall
                        color: Theme.opacity80(Theme.onSurfaceVariant)
                    }
                }
                LineChart {
                    Layout.fillWidth: true
                    Layout.fillHeight: true
                    Layout.topMargin: 16
                    color: Theme.primary
                    gradient: true
                    points: values.speedPoints.map((y, i) => Qt.point(i, y))
                }
            }
        }
    }

    Component {
        id: trafficUsage
        CommonCard {
            objectName: "trafficUsageCard"
            infoLabel: L10n.trafficUsage
            infoIcon: "data_saver_off"
            layer.enabled: true
            readonly property color upColor: Theme.darken3PrimaryContainer
            readonly property color downColor: Theme.darken2SecondaryContainer
            ColumnLayout {
                anchors.fill: parent
                anchors.leftMargin: 16
                anchors.rightMargin: 16
                anchors.bottomMargin: 16
                spacing: 0
                RowLayout {
                    Layout.fillWidth: true
                    Layout.fillHeight: true
                    Layout.topMargin: 12
                    Layout.bottomMargin: 12
                    spacing: 8
                    DonutChart {
                        Layout.fillHeight: true
                        Layout.preferredWidth: height
                        values: [values.totalUp, values.totalDown]
                        colors: [parent.parent.parent.upColor, parent.parent.parent.downColor]
                    }
                    Column {
                        id: legend
                        Layout.fillWidth: true
                        Layout.alignment: Qt.AlignVCenter
                        spacing: 4
                        visible: width >= Math.max(
                            Theme.measure.computeTextSize(L10n.upload, Theme.bodySmall).width,
                            Theme.measure.computeTextSize(L10n.download, Theme.bodySmall).width) + 24
                        Repeater {
                            model: [L10n.upload, L10n.download]
                            Row {
                                required property string modelData
                                required property int index
                                spacing: 4
                                Rectangle {
                                    anchors.verticalCenter: parent.verticalCenter
                                    width: 20
                                    height: 8
                                    radius: 3
                                    color: index === 0 ? legend.parent.parent.parent.upColor
                                                       : legend.parent.parent.parent.downColor
                                }
                                Text {
                                    text: modelData
                                    font: Theme.bodySmall
                                    color: Theme.onSurface
                                    elide: Text.ElideRight
                                }
                            }
                        }
                    }
                }
                Repeater {
                    model: [[values.totalUp, "arrow_upward"], [values.totalDown, "arrow_downward"]]
                    RowLayout {
                        required property var modelData
                        required property int index
                        Layout.fillWidth: true
                        Layout.topMargin: index === 1 ? 8 : 0
                        spacing: 8
                        Icon {
                            name: modelData[1]
                            size: 14
                            color: index === 0 ? Theme.darken3PrimaryContainer
                                               : Theme.darken2SecondaryContainer
                        }
                        Text {
                            Layout.fillWidth: true
                            text: Format.trafficValue(modelData[0])
                            font: Theme.bodySmall
                            color: Theme.onSurface
                            elide: Text.ElideRight
                        }
                        Text {
                            text: Format.trafficUnit(modelData[0])
                            font: Theme.bodySmall
                            color: Theme.onSurface
                            opacity: 0.6
                        }
                    }
                }
            }
        }
    }

    Component {
        id: outboundMode
        CommonCard {
            objectName: "outboundModeCard"
            infoLabel: L10n.outboundMode
            infoIcon: "call_split"
            hoverEnabled: false
            ColumnLayout {
                id: rows
                anchors.fill: parent
                anchors.topMargin: 12
                anchors.bottomMargin: 12
                spacing: 0
                Repeater {
                    model: [L10n.rule, L10n.global, L10n.direct]
                    Item {
                        required property string modelData
                        required property int index
                        Layout.fillWidth: true
                        Layout.preferredHeight: Math.min(rows.height / 3,
                                                         Theme.measure.bodyMediumHeight + 16)
                        RowLayout {
                            anchors.fill: parent
                            anchors.leftMargin: 12 * Theme.ap(1)
                            anchors.rightMargin: 16 * Theme.ap(1)
                            spacing: 8
                            RadioButton {
                                objectName: "modeRadio"
                                padding: 0
                                checked: values.mode === index
                                onClicked: values.changeMode(index)
                            }
                            Text {
                                Layout.fillWidth: true
                                text: modelData
                                font: Theme.withWeight(Theme.bodyMedium, Font.Medium)
                                color: Theme.onSurface
                                elide: Text.ElideRight
                            }
                        }
                        MouseArea {
                            anchors.fill: parent
                            z: -1
                            onClicked: values.changeMode(index)
                        }
                    }
                }
            }
        }
    }

    Component {
        id: outboundModeV2
        CommonCard {
            id: v2
            objectName: "outboundModeV2Card"
            readonly property var modeColors: [Theme.secondaryContainer,
                                               Theme.darken3PrimaryContainer,
                                               Theme.tertiaryContainer]
            ColumnLayout {
                anchors.fill: parent
                spacing: 0
                CommonTabBar {
                    id: modes
                    Layout.fillWidth: true
                    Layout.fillHeight: true
                    Layout.margins: 12
                    values: ["rule", "global", "direct"]
                    labels: [L10n.rule, L10n.global, L10n.direct]
                    groupValue: values.mode >= 0 ? ["rule", "global", "direct"][values.mode] : "rule"
                    thumbColor: v2.modeColors[Math.max(0, values.mode)]
                    font: Theme.adjustSize(Theme.titleSmall, 1)
                    onGroupValueChanged: {
                        const index = ["rule", "global", "direct"].indexOf(groupValue)
                        if (index >= 0 && index !== values.mode)
                            values.changeMode(index)
                    }
                }
                Rectangle {
                    Layout.fillWidth: true
                    Layout.preferredHeight: 8 * Theme.ap(1)
                    color: Theme.opacity50(v2.modeColors[Math.max(0, values.mode)])
                }
            }
        }
    }

    Component {
        id: tunButton
        QuickSwitchCard {
            objectName: "tunCard"
            label: L10n.tun
            iconName: "stacked_line_chart"
            on: values.tun
            onSwitched: on => values.tun = on
            sheet: Component { QuickOptionsSheet { kind: "tun"; cards: values } }
        }
    }
    Component {
        id: systemProxyButton
        QuickSwitchCard {
            objectName: "systemProxyCard"
            label: L10n.systemProxy
            iconName: "shuffle"
            on: values.systemProxy
            onSwitched: on => values.systemProxy = on
            sheet: Component { QuickOptionsSheet { kind: "systemProxy"; cards: values } }
        }
    }

    Component {
        id: networkDetection
        CommonCard {
            objectName: "networkDetectionCard"
            ColumnLayout {
                anchors.fill: parent
                anchors.leftMargin: 16
                anchors.rightMargin: 8
                anchors.bottomMargin: 12
                spacing: 0
                RowLayout {
                    Layout.fillWidth: true
                    Layout.preferredHeight: Theme.measure.titleMediumHeight + 16
                    spacing: 0
                    EmojiText {
                        visible: values.flag.length > 0
                        text: values.flag
                        font: Theme.titleMedium
                        opacity: 0.8
                    }
                    Icon {
                        visible: values.flag.length === 0
                        name: "network_check"
                        size: 20
                        color: Theme.onSurfaceVariant
                    }
                    Item { Layout.preferredWidth: 8 }
                    Text {
                        Layout.fillWidth: true
                        text: L10n.networkDetection
                        font: Theme.titleSmall
                        color: Theme.onSurfaceVariant
                        elide: Text.ElideRight
                    }
                    IconButton {
                        Layout.leftMargin: 2
                        iconName: "info"
                        iconSize: 16 * Theme.ap(1)
                        onClicked: values.showDetectionTip()
                    }
                }
                Item { Layout.fillHeight: true }
                Item {
                    Layout.fillWidth: true
                    Layout.preferredHeight: Theme.measure.bodyMediumHeight + 2
                    Text {
                        anchors.fill: parent
                        visible: values.publicIp.length > 0
                        text: values.publicIp
                        font: card.valueFont
                        color: Theme.onSurface
                        opacity: 0.8
                        elide: Text.ElideRight
                    }
                    CommonCircleLoading {
                        visible: values.publicIp.length === 0 && values.detecting
                        width: parent.height - 4
                        height: width
                        y: 2
                    }
                    Text {
                        visible: values.publicIp.length === 0 && !values.detecting
                        text: "Timeout"
                        font: card.valueFont
                        color: "red"
                    }
                }
            }
        }
    }

    Component {
        id: intranetIp
        ValueCard {
            objectName: "intranetIpCard"
            infoLabel: L10n.intranetIP
            infoIcon: "devices"
            loading: values.localIp === undefined
            value: values.localIp === undefined ? "" : values.localIp === "" ? L10n.noNetwork
                                                                             : values.localIp
        }
    }
    Component {
        id: memoryInfo
        ValueCard {
            objectName: "memoryInfoCard"
            infoLabel: L10n.memoryInfo
            infoIcon: "memory"
            layer.enabled: true
            MemoryPoller { id: memory }
            value: Format.trafficValue(memory.bytes)
            unit: Format.trafficUnit(memory.bytes)
            onClicked: memory.requestGc()
        }
    }
}
