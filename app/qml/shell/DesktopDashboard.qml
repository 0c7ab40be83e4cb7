pragma ComponentBehavior: Bound

import QtQuick
import QtQuick.Controls.Material
import Lumeri.Kit
import Lumeri.Shell

// The dashboard section of the desktop shell: the connection hero with the power button and the
// current route, the plan's traffic, the routing mode and the live speed. Two columns from 780
// wide; below that the hero, the mode across, then plan and speed side by side.
Item {
    id: dashboard
    objectName: "desktopDashboard"

    // The home's connection, handed in: a live one of its own would follow the same state twice.
    required property HomeConnection connection
    // The account and plan (the shell's); without one the plan panel is left out.
    property DesktopShell shell: null
    readonly property bool wide: width >= 780
    signal openNodes()
    signal openStore()

    Flickable {
        id: flick
        anchors.fill: parent
        contentHeight: body.height + 22 + 28
        clip: true
        ScrollBar.vertical: ScrollBar {}

        Item {
            id: body
            x: 24
            y: 22
            width: flick.width - 48
            height: Math.max(plan.visible ? plan.y + plan.height : 0, realtime.y + realtime.height)
            readonly property real halfWidth: (width - 15) / 2

            Column {
                id: left
                width: dashboard.wide ? body.width - 276 - 15 : body.width
                spacing: 15
                ConnectionHero { id: hero; width: parent.width }
            }
            Column {
                id: side
                objectName: "desktopDashboardSide"
                x: dashboard.wide ? body.width - 276 : 0
                y: dashboard.wide ? 0 : hero.height + 15
                width: dashboard.wide ? 276 : body.width
                spacing: 15
                ModePanel { id: mode; width: parent.width }
            }
            SubscriptionPanel {
                id: plan
                visible: dashboard.shell !== null
                x: 0
                y: dashboard.wide ? hero.height + 15 : side.y + mode.height + 15
                width: dashboard.wide ? left.width : body.halfWidth
            }
            RealtimePanel {
                id: realtime
                x: dashboard.wide ? side.x : (plan.visible ? body.halfWidth + 15 : 0)
                y: dashboard.wide ? mode.height + 15 : plan.y
                width: dashboard.wide ? 276 : (plan.visible ? body.halfWidth : body.width)
            }
        }
    }

    component SubscriptionPanel: DesktopSurface {
        id: planPanel
        objectName: "desktopPlanPanel"
        height: implicitHeight
        readonly property var info: dashboard.shell ? dashboard.shell.plan : ({})
        Column {
            width: parent.width
            spacing: 12
            Item {
                width: parent.width
                height: planTitle.height
                Column {
                    id: planTitle
                    width: parent.width - pill.width - 12
                    Text {
                        text: L10n.hostedDesktopPlanTraffic
                        font: Theme.toBold(Theme.titleSmall)
                        color: Theme.onSurface
                    }
                    TooltipText {
                        textFormat: Text.PlainText
                        width: parent.width
                        text: planPanel.info.planName || ""
                        font: Theme.bodyMedium
                        color: Theme.onSurfaceVariant
                    }
                }
                Rectangle {
                    id: pill
                    anchors.right: parent.right
                    width: pillText.implicitWidth + 20
                    height: 26
                    radius: 13
                    color: Theme.alpha(planPanel.info.active ? Theme.primary : Theme.error, 0.12)
                    Text {
                        id: pillText
                        textFormat: Text.PlainText
                        anchors.centerIn: parent
                        text: planPanel.info.status || ""
                        font: Theme.toBold(Theme.labelMedium)
                        color: planPanel.info.active ? Theme.primary : Theme.error
                    }
                }
            }
            Item {
                width: parent.width
                height: usedText.height
                Text {
                    id: usedText
                    textFormat: Text.PlainText
                    text: planPanel.info.used || ""
                    font: Theme.bodyMedium
                    color: Theme.onSurfaceVariant
                }
                Text {
                    textFormat: Text.PlainText
                    anchors.right: parent.right
                    text: planPanel.info.remaining || ""
                    font: Theme.toBold(Theme.bodyMedium)
                    color: Theme.onSurface
                }
            }
            Rectangle {
                width: parent.width
                height: 8
                radius: 4
                color: Theme.surfaceContainerHighest
                Rectangle {
                    width: parent.width * (planPanel.info.progress || 0)
                    height: parent.height
                    radius: 4
                    color: Theme.primary
                }
            }
            Item {
                width: parent.width
                height: Math.max(totalText.height, storeButton.height)
                TooltipText {
                    id: totalText
                    textFormat: Text.PlainText
                    anchors.verticalCenter: parent.verticalCenter
                    width: parent.width - storeButton.width - 8
                    text: planPanel.info.totalLine || ""
                    font: Theme.bodySmall
                    color: Theme.onSurfaceVariant
                }
                TextButton {
                    id: storeButton
                    objectName: "desktopPlanStore"
                    anchors.right: parent.right
                    anchors.verticalCenter: parent.verticalCenter
                    text: planPanel.info.storeAction || ""
                    onClicked: dashboard.openStore()
                }
            }
        }
    }

    component RealtimePanel: DesktopSurface {
        objectName: "desktopRealtimePanel"
        height: implicitHeight
        Column {
            width: parent.width
            spacing: 14
            Text {
                text: L10n.hostedDesktopRealtimeNetwork
                font: Theme.toBold(Theme.titleSmall)
                color: Theme.onSurface
            }
            Row {
                width: parent.width
                Metric {
                    width: parent.width / 2
                    icon: "arrow_upward"
                    label: L10n.hostedDesktopUpload
                    value: (L10n.localeName, Format.speed(dashboard.connection.upload))
                }
                Metric {
                    width: parent.width / 2
                    icon: "arrow_downward"
                    label: L10n.hostedDesktopDownload
                    value: (L10n.localeName, Format.speed(dashboard.connection.download))
                }
            }
            Row {
                spacing: 6
                Icon { name: "schedule"; size: 16; color: Theme.onSurfaceVariant }
                Text {
                    textFormat: Text.PlainText
                    text: (L10n.localeName, L10n.hostedThisConnection(dashboard.connection.runTimeText))
                    font: Theme.bodySmall
                    color: Theme.onSurfaceVariant
                }
            }
        }
    }

    component Metric: Row {
        id: metric
        property string icon
        property string label
        property string value
        spacing: 8
        Accessible.role: Accessible.StaticText
        Accessible.name: label + " " + value
        Icon { name: metric.icon; size: 18; color: Theme.primary }
        Column {
            Text { textFormat: Text.PlainText; text: metric.label; font: Theme.labelSmall; color: Theme.onSurfaceVariant }
            Text {
                textFormat: Text.PlainText
                text: metric.value
                font: Theme.toBold(Theme.titleSmall)
                color: Theme.onSurface
            }
        }
    }

    component ConnectionHero: DesktopSurface {
        height: 261
        padding: 27
        Row {
            anchors.fill: parent
            spacing: 18
            Column {
                width: parent.width - power.width - 18
                anchors.verticalCenter: parent.verticalCenter
                spacing: 10
                Row {
                    spacing: 8
                    Rectangle {
                        anchors.verticalCenter: parent.verticalCenter
                        width: 7
                        height: 7
                        radius: 3.5
                        color: dashboard.connection.started ? Theme.primary : Theme.onSurfaceVariant
                    }
                    Text {
                        text: L10n.hostedDesktopConnectionStatus.toUpperCase()
                        font: Theme.labelMedium
                        color: Theme.onSurfaceVariant
                    }
                }
                TooltipText {
                    textFormat: Text.PlainText
                    objectName: "desktopConnectionStatus"
                    width: parent.width
                    // A long status (Russian, English) takes a second line before it is cut.
                    wrapMode: Text.Wrap
                    maximumLineCount: 2
                    text: dashboard.connection.desktopStatus
                    font: Theme.withWeight(Theme.headlineMedium, 800)
                    color: Theme.onSurface
                }
                TooltipText {
                    textFormat: Text.PlainText
                    objectName: "desktopConnectionHint"
                    width: parent.width
                    wrapMode: Text.Wrap
                    maximumLineCount: 2
                    text: (L10n.localeName, dashboard.connection.desktopHint)
                          + (dashboard.connection.desktopShowRunTime ? dashboard.connection.runTimeText : "")
                    font: Theme.bodyMedium
                    color: Theme.onSurfaceVariant
                }
                Item { width: 1; height: 4 }
                Rectangle {
                    objectName: "desktopNodeChip"
                    width: Math.min(320, parent.width)
                    height: 52
                    radius: 14
                    Accessible.role: Accessible.Button
                    Accessible.name: dashboard.connection.desktopNodeName || L10n.hostedDesktopCurrentRoute
                    Accessible.description: L10n.hostedDesktopCurrentRoute
                    Accessible.onPressAction: dashboard.openNodes()
                    color: Theme.alpha(Theme.primaryContainer, 0.35)
                    Row {
                        x: 10
                        anchors.verticalCenter: parent.verticalCenter
                        spacing: 10
                        Rectangle {
                            width: 31
                            height: 31
                            radius: 9
                            color: Theme.surface
                            Text {
                                textFormat: Text.PlainText
                                anchors.centerIn: parent
                                text: dashboard.connection.desktopNodeFlag
                                font.family: Theme.emojiFamily
                                font.pixelSize: 17
                            }
                        }
                        Column {
                            anchors.verticalCenter: parent.verticalCenter
                            TooltipText {
                                textFormat: Text.PlainText
                                width: 250
                                text: dashboard.connection.desktopNodeName
                                font: Theme.withWeight(Theme.bodyLarge, 600)
                                color: Theme.onSurface
                            }
                            Text {
                                text: L10n.hostedDesktopCurrentRoute
                                font: Theme.bodySmall
                                color: Theme.onSurfaceVariant
                            }
                        }
                    }
                    MouseArea {
                        anchors.fill: parent
                        cursorShape: Qt.PointingHandCursor
                        onClicked: dashboard.openNodes()
                    }
                }
            }
            DesktopPowerButton {
                id: power
                anchors.verticalCenter: parent.verticalCenter
                started: dashboard.connection.started
                connecting: dashboard.connection.desktopConnecting
                enabled: dashboard.connection.canToggle
                onTapped: dashboard.connection.toggleDesktop()
            }
        }
    }

    component ModePanel: DesktopSurface {
        padding: 16
        height: implicitHeight
        Column {
            width: parent.width
            spacing: 14
            Row {
                id: modeHeading
                width: parent.width
                spacing: 10
                Icon { id: modeIcon; name: "alt_route"; size: 20; color: Theme.primary }
                // Within the card in every language: the hint wraps.
                Column {
                    width: modeHeading.width - modeIcon.width - modeHeading.spacing
                    Text {
                        width: parent.width
                        elide: Text.ElideRight
                        text: L10n.hostedDesktopConnectionMode
                        font: Theme.toBold(Theme.titleSmall)
                        color: Theme.onSurface
                    }
                    Text {
                        textFormat: Text.PlainText
                        width: parent.width
                        wrapMode: Text.Wrap
                        text: dashboard.connection.global ? L10n.hostedDesktopGlobalModeHint
                                                          : L10n.hostedDesktopSmartRoutingHint
                        font: Theme.bodySmall
                        color: Theme.onSurfaceVariant
                    }
                }
            }
            Rectangle {
                width: parent.width
                height: 38
                radius: 12
                color: Theme.surfaceContainerHigh
                Row {
                    anchors.fill: parent
                    anchors.margins: 3
                    Repeater {
                        model: [{text: L10n.hostedDesktopSmartRouting, global: false},
                                {text: L10n.hostedDesktopGlobalMode, global: true}]
                        Rectangle {
                            required property var modelData
                            readonly property bool selected: modelData.global === dashboard.connection.global
                            objectName: modelData.global ? "desktopModeGlobal" : "desktopModeSmart"
                            Accessible.role: Accessible.RadioButton
                            Accessible.name: modelData.text
                            Accessible.checkable: true
                            Accessible.checked: selected
                            Accessible.onPressAction: dashboard.connection.setRoutingMode(modelData.global)
                            width: parent.width / 2
                            height: parent.height
                            radius: 10
                            color: selected ? Theme.surface : "transparent"
                            Text {
                                textFormat: Text.PlainText
                                anchors.centerIn: parent
                                width: Math.min(implicitWidth, parent.width - 16)
                                elide: Text.ElideRight
                                fontSizeMode: Text.HorizontalFit
                                minimumPixelSize: 10
                                text: parent.modelData.text
                                font: parent.selected ? Theme.toBold(Theme.labelLarge) : Theme.labelLarge
                                color: parent.selected ? Theme.primary : Theme.onSurfaceVariant
                            }
                            MouseArea {
                                anchors.fill: parent
                                onClicked: dashboard.connection.setRoutingMode(parent.modelData.global)
                            }
                        }
                    }
                }
            }
        }
    }
}
