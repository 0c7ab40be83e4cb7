import QtQuick
import Lumeri.Kit

// The mobile look on its own background: the gallery shows it at both sizes.
Item {
    id: page

    MobileGlassBackground {
        id: background
        anchors.fill: parent

        Flickable {
            anchors.fill: parent
            contentHeight: column.height + 140
            clip: true

            Column {
                id: column
                width: parent.width
                spacing: 0

                MobilePageHeader {
                    width: parent.width
                    title: "Account and a long page title"
                    showBack: true
                    MobileSquareIconButton { iconName: "refresh" }
                }
                MobileGlassCard {
                    width: Math.min(parent.width, 560)
                    marginLeft: 20
                    marginRight: 20
                    marginBottom: 18
                    padding: 20
                    tappable: true
                    Column {
                        spacing: 6
                        Text { text: "Premium plan"; font: Theme.titleMedium; color: Theme.onSurface }
                        Text {
                            text: "Renews on 2025-03-01 · 🇭🇰 🇯🇵 🇺🇸"
                            font: Theme.bodyMedium
                            color: Theme.onSurfaceVariant
                        }
                    }
                }
                MobileGlassSection {
                    width: Math.min(parent.width, 560)
                    Repeater {
                        model: [["person", "Profile"], ["receipt_long", "Orders"], ["group_add", "Invite friends"]]
                        delegate: Row {
                            id: entry
                            required property var modelData
                            height: 58
                            spacing: 0
                            Item {
                                width: 68
                                height: parent.height
                                Icon { anchors.centerIn: parent; name: entry.modelData[0]; color: Theme.primary }
                            }
                            Text {
                                textFormat: Text.PlainText
                                anchors.verticalCenter: parent.verticalCenter
                                text: entry.modelData[1]
                                font: Theme.bodyLarge
                                color: Theme.onSurface
                            }
                        }
                    }
                }
                Row {
                    x: 20
                    spacing: 12
                    MobileSquareIconButton { iconName: "support_agent"; toolTip: "Support" }
                    MobileSquareIconButton { iconName: "notifications"; toolTip: "Notices" }
                    MobileSquareIconButton { iconName: "logout"; pressable: false }
                }
                Item { width: 1; height: 18 }
                Item {
                    x: 20
                    width: Math.min(parent.width, 560) - 40
                    height: 120
                    Rectangle {
                        id: stripes
                        anchors.fill: parent
                        radius: 16
                        gradient: Gradient {
                            orientation: Gradient.Horizontal
                            GradientStop { position: 0; color: Theme.primary }
                            GradientStop { position: 1; color: Theme.tertiary }
                        }
                        Text {
                            anchors.centerIn: parent
                            text: "Behind the blur"
                            font: Theme.headlineSmall
                            color: Theme.onPrimary
                        }
                    }
                    // A frosted pane over the right half, clear of the rounded corners.
                    BackdropBlur {
                        id: pane
                        x: parent.width / 2
                        y: 14
                        width: parent.width / 2 - 14
                        height: parent.height - 28
                        source: stripes
                    }
                    Rectangle {
                        anchors.fill: pane
                        color: "transparent"
                        border.color: Qt.rgba(1, 1, 1, 0.5)
                        border.width: 1
                    }
                }
            }
        }
        MobileGlassNavigationBar {
            anchors.bottom: parent.bottom
            width: parent.width
            selectedIndex: 0
            destinations: [
                {"icon": "home", "label": "Home"},
                {"icon": "public", "label": "Nodes"},
                {"icon": "storefront", "label": "Store"},
                {"icon": "person", "label": "Account"}
            ]
        }
    }
}
