import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Lumeri.Kit
import Lumeri.Proxies

// One dashboard card by its name (DashboardWidget): traffic speed and usage, the two outbound-mode
// cards, the TUN and system-proxy switches with their option sheets, the network check, the local
// address and the memory figure. A card that cannot be built shows the error placeholder.
GuardedLoader {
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

    DashboardCardsState { id: cardValues }

    // The value line's text style: body-medium one larger, at 80 %.
    readonly property font valueFont: Theme.adjustSize(Theme.bodyMedium, 1)

    Component {
        id: networkSpeed
        CommonCard {
            implicitWidth: 0
            implicitHeight: 0
            objectName: "networkSpeedCard"
            Accessible.name: L10n.networkSpeed
            Accessible.description: cardValues.speedText
            layer.enabled: true
            ColumnLayout {
                anchors.fill: parent
                spacing: 0
                InfoHeader {
                    Layout.fillWidth: true
                    label: L10n.networkSpeed
                    iconName: "speed"
                    Text {
                        textFormat: Text.PlainText
                        anchors.verticalCenter: parent ? parent.verticalCenter : undefined
                        text: cardValues.speedText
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
                    points: Array.from(cardValues.speedPoints, (y, i) => Qt.point(i, y))
                }
            }
        }
    }

    Component {
        id: trafficUsage
        CommonCard {
            implicitWidth: 0
            implicitHeight: 0
            id: usage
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
                        values: [cardValues.totalUp, cardValues.totalDown]
                        colors: [usage.upColor, usage.downColor]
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
                                id: legendRow
                                required property string modelData
                                required property int index
                                spacing: 4
                                Rectangle {
                                    anchors.verticalCenter: parent.verticalCenter
                                    width: 20
                                    height: 8
                                    radius: 3
                                    color: legendRow.index === 0 ? usage.upColor : usage.downColor
                                }
                                Text {
                                    textFormat: Text.PlainText
                                    text: legendRow.modelData
                                    font: Theme.bodySmall
                                    color: Theme.onSurface
                                    elide: Text.ElideRight
                                }
                            }
                        }
                    }
                }
                Repeater {
                    model: [[cardValues.totalUp, "arrow_upward"], [cardValues.totalDown, "arrow_downward"]]
                    RowLayout {
                        id: totalRow
                        required property var modelData
                        required property int index
                        Layout.fillWidth: true
                        Layout.topMargin: index === 1 ? 8 : 0
                        spacing: 8
                        Icon {
                            name: totalRow.modelData[1]
                            size: 14
                            color: totalRow.index === 0 ? usage.upColor : usage.downColor
                        }
                        Text {
                            textFormat: Text.PlainText
                            Layout.fillWidth: true
                            text: Format.trafficValue(totalRow.modelData[0])
                            font: Theme.bodySmall
                            color: Theme.onSurface
                            elide: Text.ElideRight
                        }
                        Text {
                            textFormat: Text.PlainText
                            text: Format.trafficUnit(totalRow.modelData[0])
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
            implicitWidth: 0
            implicitHeight: 0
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
                    model: cardValues.modeNames
                    Item {
                        id: modeRow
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
                                Accessible.name: (L10n.localeName, L10n.byName(modeRow.modelData))
                                padding: 0
                                checked: cardValues.modeName === modeRow.modelData
                                onClicked: cardValues.changeModeNamed(modeRow.modelData)
                            }
                            Text {
                                textFormat: Text.PlainText
                                Layout.fillWidth: true
                                text: (L10n.localeName, L10n.byName(modeRow.modelData))
                                font: Theme.withWeight(Theme.bodyMedium, Font.Medium)
                                color: Theme.onSurface
                                elide: Text.ElideRight
                            }
                        }
                        MouseArea {
                            anchors.fill: parent
                            z: -1
                            onClicked: cardValues.changeModeNamed(modeRow.modelData)
                        }
                    }
                }
            }
        }
    }

    Component {
        id: outboundModeV2
        CommonCard {
            implicitWidth: 0
            implicitHeight: 0
            id: v2
            objectName: "outboundModeV2Card"
            Accessible.name: L10n.outboundMode
            readonly property color modeColor: ({rule: Theme.secondaryContainer,
                                                 global: Theme.darken3PrimaryContainer,
                                                 direct: Theme.tertiaryContainer})[cardValues.modeName]
            readonly property color modeTextColor: ({rule: Theme.onSecondaryContainer,
                                                     global: Theme.onPrimaryContainer,
                                                     direct: Theme.onTertiaryContainer})[cardValues.modeName]
            ColumnLayout {
                anchors.fill: parent
                spacing: 0
                CommonTabBar {
                    id: modes
                    objectName: "outboundModeV2Bar"
                    Layout.fillWidth: true
                    Layout.fillHeight: true
                    Layout.margins: 12
                    values: Array.from(cardValues.modeNames)
                    labels: (L10n.localeName, Array.from(cardValues.modeNames, name => L10n.byName(name)))
                    groupValue: cardValues.modeName
                    thumbColor: v2.modeColor
                    selectedLabelColor: v2.modeTextColor
                    font: Theme.adjustSize(Theme.titleSmall, 1)
                    // The bar only asks; the stored mode, once the setup action has decided,
                    // moves its thumb.
                    onValueChanged: value => cardValues.changeModeNamed(value)
                }
                Rectangle {
                    Layout.fillWidth: true
                    Layout.preferredHeight: 8 * Theme.ap(1)
                    color: Theme.opacity50(v2.modeColor)
                }
            }
        }
    }

    Component {
        id: tunButton
        QuickSwitchCard {
            implicitWidth: 0
            implicitHeight: 0
            objectName: "tunCard"
            label: L10n.tun
            iconName: "stacked_line_chart"
            on: cardValues.tun
            onSwitched: on => cardValues.tun = on
            sheet: Component { QuickOptionsSheet { kind: "tun"; cards: cardValues } }
        }
    }
    Component {
        id: systemProxyButton
        QuickSwitchCard {
            implicitWidth: 0
            implicitHeight: 0
            objectName: "systemProxyCard"
            label: L10n.systemProxy
            iconName: "shuffle"
            on: cardValues.systemProxy
            onSwitched: on => cardValues.systemProxy = on
            sheet: Component { QuickOptionsSheet { kind: "systemProxy"; cards: cardValues } }
        }
    }

    Component {
        id: networkDetection
        CommonCard {
            implicitWidth: 0
            implicitHeight: 0
            objectName: "networkDetectionCard"
            Accessible.name: L10n.networkDetection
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
                        visible: cardValues.flag.length > 0
                        text: cardValues.flag
                        font: Theme.titleMedium
                        opacity: 0.8
                    }
                    Icon {
                        visible: cardValues.flag.length === 0
                        name: "network_check"
                        size: 20
                        color: Theme.onSurfaceVariant
                    }
                    Item { Layout.preferredWidth: 8 }
                    Text {
                        textFormat: Text.PlainText
                        objectName: "networkDetectionTitle"
                        Layout.fillWidth: true
                        text: L10n.networkDetection
                        font: Theme.titleSmall
                        // A narrow card (four columns at 1280) takes the whole title a size
                        // smaller rather than cut it.
                        fontSizeMode: Text.HorizontalFit
                        minimumPixelSize: 10
                        color: Theme.onSurfaceVariant
                        elide: Text.ElideRight
                    }
                    IconButton {
                        Layout.leftMargin: 2
                        iconName: "info"
                        toolTip: L10n.information
                        iconSize: 16 * Theme.ap(1)
                        onClicked: cardValues.showDetectionTip()
                    }
                }
                Item { Layout.fillHeight: true }
                Item {
                    Layout.fillWidth: true
                    Layout.preferredHeight: Theme.measure.bodyMediumHeight + 2
                    Text {
                        textFormat: Text.PlainText
                        anchors.fill: parent
                        visible: cardValues.publicIp.length > 0
                        text: cardValues.publicIp
                        font: card.valueFont
                        color: Theme.onSurface
                        opacity: 0.8
                        elide: Text.ElideRight
                    }
                    CommonCircleLoading {
                        visible: cardValues.publicIp.length === 0 && cardValues.detecting
                        width: parent.height - 4
                        height: width
                        y: 2
                    }
                    Text {
                        textFormat: Text.PlainText
                        objectName: "networkDetectionTimeout"
                        visible: cardValues.publicIp.length === 0 && !cardValues.detecting
                        text: L10n.timeout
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
            implicitWidth: 0
            implicitHeight: 0
            objectName: "intranetIpCard"
            infoLabel: L10n.intranetIP
            infoIcon: "devices"
            loading: cardValues.localIp === undefined
            value: cardValues.localIp === undefined ? "" : cardValues.localIp === "" ? L10n.noNetwork
                                                                             : cardValues.localIp
        }
    }
    Component {
        id: memoryInfo
        ValueCard {
            implicitWidth: 0
            implicitHeight: 0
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
