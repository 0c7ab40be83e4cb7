pragma ComponentBehavior: Bound

import QtQuick
import QtQuick.Controls
import Lumeri.Kit
import Lumeri.State

// The compact layout's preferences: theme mode, theme colour and language, each written
// straight into the settings (the root applies them at once).
Item {
    id: root
    objectName: "hostedPreferencesView"

    MobileGlassBackground { anchors.fill: parent }

    Column {
        id: frame
        anchors.fill: parent
        spacing: 8

        MobilePageHeader {
            width: parent.width
            title: L10n.hostedPreferences
            showBack: Navigator.canPop(root)
            onBack: Navigator.maybePop(root)
        }

        Flickable {
            width: parent.width
            height: frame.height - y
            contentHeight: cards.height + 32
            clip: true
            boundsBehavior: Flickable.StopAtBounds
            ScrollBar.vertical: CommonScrollBar {}

            Column {
                id: cards
                y: 8
                x: (parent.width - width) / 2
                width: Math.min(parent.width - 32, 980)
                spacing: 18

                MobileGlassCard {
                    width: parent.width
                    padding: 18
                    Row {
                        width: parent.width
                        spacing: 12
                        Column {
                            anchors.verticalCenter: parent.verticalCenter
                            width: parent.width - modes.width - 12
                            spacing: 4
                            Text {
                                width: parent.width
                                elide: Text.ElideRight
                                text: L10n.themeMode
                                font: Theme.toBold(Theme.titleMedium)
                                color: Theme.onSurface
                            }
                            Text {
                                width: parent.width
                                wrapMode: Text.Wrap
                                text: L10n.themeDesc
                                font: Theme.bodySmall
                                color: Theme.onSurfaceVariant
                            }
                        }
                        Rectangle {
                            id: modes
                            anchors.verticalCenter: parent.verticalCenter
                            width: 3 * 43 + 2 * 4 + 8
                            height: 43 + 8
                            radius: height / 2
                            color: Theme.alpha(Theme.onSurface, 0.06)
                            Row {
                                anchors.centerIn: parent
                                spacing: 4
                                Repeater {
                                    model: [{id: "light", icon: "light_mode"}, {id: "dark", icon: "dark_mode"},
                                            {id: "system", icon: "computer"}]
                                    Rectangle {
                                        id: mode
                                        required property var modelData
                                        readonly property bool selected: HostedPreferences.themeMode === modelData.id
                                        objectName: "preferences-theme-mode-" + modelData.id
                                        width: 43
                                        height: 43
                                        radius: 22
                                        color: selected ? Theme.surface : "transparent"
                                        border.width: selected ? 1 : 0
                                        border.color: Theme.alpha(Theme.onSurface, 0.08)
                                        Behavior on color { ColorAnimation { duration: 220; easing.type: Easing.OutCubic } }
                                        Accessible.role: Accessible.RadioButton
                                        Accessible.name: (L10n.localeName, L10n.byName(modelData.id))
                                        Accessible.checkable: true
                                        Accessible.checked: selected
                                        Accessible.onPressAction: HostedPreferences.chooseThemeMode(modelData.id)
                                        Icon {
                                            anchors.centerIn: parent
                                            name: mode.modelData.icon
                                            size: 26
                                            color: mode.selected ? Theme.primary : Theme.onSurfaceVariant
                                        }
                                        MouseArea {
                                            anchors.fill: parent
                                            cursorShape: Qt.PointingHandCursor
                                            onClicked: HostedPreferences.chooseThemeMode(mode.modelData.id)
                                        }
                                    }
                                }
                            }
                        }
                    }
                }

                MobileGlassCard {
                    id: colorCard
                    width: parent.width
                    padding: 18
                    Column {
                        id: colorColumn
                        width: parent.width
                        spacing: 14
                        readonly property real cell: (width - 20) / 3
                        Text {
                            text: L10n.themeColor
                            font: Theme.toBold(Theme.titleMedium)
                            color: Theme.onSurface
                        }
                        Flow {
                            width: parent.width
                            spacing: 10
                            Repeater {
                                model: HostedPreferences.themeColors
                                Item {
                                    id: colorCell
                                    required property var modelData
                                    readonly property bool selected: HostedPreferences.colorId === modelData.id
                                    width: colorColumn.cell
                                    height: 40
                                    Rectangle {
                                        id: pill
                                        objectName: "preferences-theme-color-" + colorCell.modelData.id
                                        readonly property real checkWidth: colorCell.selected ? 22 : 0
                                        // Left-aligned, shrunk to the cell when the label is wider.
                                        width: Math.min(parent.width, label.implicitWidth + checkWidth + 28)
                                        height: 40
                                        radius: 20
                                        color: colorCell.modelData.color
                                        border.width: colorCell.selected ? 2.5 : 0
                                        border.color: "white"
                                        Accessible.role: Accessible.RadioButton
                                        Accessible.name: colorCell.modelData.label
                                        Accessible.checkable: true
                                        Accessible.checked: colorCell.selected
                                        Accessible.onPressAction: HostedPreferences.chooseColor(colorCell.modelData.id)
                                        Rectangle {
                                            // The glow of the selected colour.
                                            z: -1
                                            anchors.fill: parent
                                            anchors.margins: -4
                                            radius: height / 2
                                            color: Theme.alpha(colorCell.modelData.color, 0.42)
                                            visible: colorCell.selected
                                        }
                                        Text {
                                            id: label
                                            textFormat: Text.PlainText
                                            anchors.verticalCenter: parent.verticalCenter
                                            x: 14
                                            width: pill.width - 28 - pill.checkWidth
                                            elide: Text.ElideRight
                                            text: colorCell.modelData.label
                                            font.pixelSize: 17
                                            font.bold: true
                                            color: colorCell.modelData.labelColor
                                        }
                                        Icon {
                                            anchors.verticalCenter: parent.verticalCenter
                                            x: label.x + label.width + 4
                                            visible: colorCell.selected
                                            name: "check"
                                            size: 18
                                            color: colorCell.modelData.labelColor
                                        }
                                        MouseArea {
                                            anchors.fill: parent
                                            cursorShape: Qt.PointingHandCursor
                                            onClicked: HostedPreferences.chooseColor(colorCell.modelData.id)
                                        }
                                    }
                                }
                            }
                        }
                    }
                }

                MobileGlassCard {
                    width: parent.width
                    padding: 18
                    Column {
                        id: languageColumn
                        width: parent.width
                        spacing: 14
                        readonly property real cell: (width - 8) / 2
                        Text {
                            text: L10n.language
                            font: Theme.toBold(Theme.titleMedium)
                            color: Theme.onSurface
                        }
                        Flow {
                            width: parent.width
                            spacing: 8
                            Repeater {
                                model: HostedPreferences.languages
                                Rectangle {
                                    id: language
                                    required property var modelData
                                    readonly property bool selected: HostedPreferences.localeId === modelData.id
                                    objectName: "preferences-locale-" + modelData.id
                                    width: languageColumn.cell
                                    height: 58
                                    radius: 16
                                    color: selected ? Theme.alpha(Theme.primary, 0.06) : "transparent"
                                    border.width: selected ? 2 : 1
                                    border.color: selected ? Theme.primary : Theme.alpha(Theme.onSurface, 0.12)
                                    Behavior on border.color { ColorAnimation { duration: 220; easing.type: Easing.OutCubic } }
                                    Accessible.role: Accessible.RadioButton
                                    Accessible.name: modelData.label
                                    Accessible.checkable: true
                                    Accessible.checked: selected
                                    Accessible.onPressAction: HostedPreferences.chooseLanguage(modelData.id)
                                    Row {
                                        anchors.centerIn: parent
                                        width: Math.min(implicitWidth, parent.width - 16)
                                        spacing: 8
                                        EmojiText {
                                            anchors.verticalCenter: parent.verticalCenter
                                            text: language.modelData.symbol
                                            font.pixelSize: 25
                                        }
                                        Text {
                                            textFormat: Text.PlainText
                                            anchors.verticalCenter: parent.verticalCenter
                                            width: Math.min(implicitWidth, language.width - 16 - 33 - 8)
                                            elide: Text.ElideRight
                                            text: language.modelData.label
                                            font.pixelSize: 17
                                            font.weight: language.selected ? Font.Bold : Font.Medium
                                            color: language.selected ? Theme.primary : Theme.onSurface
                                        }
                                    }
                                    MouseArea {
                                        anchors.fill: parent
                                        cursorShape: Qt.PointingHandCursor
                                        onClicked: HostedPreferences.chooseLanguage(language.modelData.id)
                                    }
                                }
                            }
                        }
                    }
                }
            }
        }
    }
}
