pragma ComponentBehavior: Bound

import QtQuick
import QtQuick as QQ
import QtQuick.Controls.Material
import Lumeri.Kit
import Lumeri.Settings
import Lumeri.State

// The look of the whole client: the theme mode, the seed colour with the user's colour list and
// the scheme variant, pure black and the text size, each stored as the user changes it. A long
// press on a colour marks it for deletion; a tap, Cancel or a back request ends that mode.
SettingsPage {
    id: page
    objectName: "themeView"
    title: L10n.theme

    // The colour marked for deletion; null in the normal mode.
    property var deleting: null
    readonly property bool deleteMode: deleting !== null && deleting !== undefined
    readonly property bool colorsAtDefaults: {
        SettingValues.themePrimaryColor
        SettingValues.themePrimaryColors
        SettingValues.themeSchemeVariant
        return ThemeActions.colorsAtDefaults()
    }


    function isSeed(color) {
        return SettingValues.themePrimaryColor === color
    }
    function select(color) {
        deleting = null
        SettingValues.themePrimaryColor = color
    }
    function markForDeletion(color) {
        // The system's colour cannot be deleted: its long press ends the mode.
        deleting = color
    }
    function add() {
        Navigator.showDialog(page, paletteDialog, {}).then(color => {
            if (color !== undefined)
                ThemeActions.addColor(color)
        })
    }
    function deleteMarked() {
        const color = deleting
        Navigator.showDialog(page, Navigator.kitComponent("ConfirmDialog"),
                             {text: L10n.deleteTip(L10n.colorSchemes)}).then(sure => {
            if (sure !== true)
                return
            ThemeActions.deleteColor(color)
            page.deleting = null
        })
    }
    function reset() {
        Navigator.showDialog(page, Navigator.kitComponent("ConfirmDialog"),
                             {text: L10n.resetTip}).then(sure => {
            if (sure === true)
                ThemeActions.resetColors()
        })
    }
    function chooseVariant(from) {
        Navigator.showDialog(from, Navigator.kitComponent("OptionsDialog"), {
            title: L10n.colorSchemes, options: ThemeActions.schemeVariants(),
            value: SettingValues.themeSchemeVariant,
            textBuilder: name => L10n.byName(name + "Scheme")
        }).then(choice => {
            if (choice !== undefined)
                SettingValues.themeSchemeVariant = choice
        })
    }

    // A back request in the delete mode only ends the mode.
    CommonPopScope {
        popDecision: () => {
            if (!page.deleteMode)
                return true
            page.deleting = null
            return false
        }
    }

    component ItemCard: Column {
        property alias label: header.label
        property alias iconName: header.iconName
        property alias headerActions: header.actions
        spacing: 16
        InfoHeader {
            id: header
            width: parent.width
            leftPadding: 0
            rightPadding: 0
        }
    }

    Column {
        x: 16
        width: parent.width - 32
        topPadding: 8
        spacing: 16

        ItemCard {
            objectName: "themeModeCard"
            width: parent.width
            label: L10n.themeMode
            iconName: "brightness_medium"
            Row {
                id: modeStrip
                width: parent.width
                height: 56
                spacing: 16
                Repeater {
                    model: [{mode: "system", icon: "brightness_auto", label: L10n.auto},
                            {mode: "light", icon: "light_mode", label: L10n.light},
                            {mode: "dark", icon: "dark_mode", label: L10n.dark}]
                    CommonCard {
                        id: modeCard
                        required property var modelData
                        objectName: modelData.mode + "ModeCard"
                        width: (modeStrip.width - 32) / 3
                        height: modeStrip.height
                        isSelected: SettingValues.themeThemeMode === modelData.mode
                        onClicked: SettingValues.themeThemeMode = modelData.mode
                        Accessible.role: Accessible.RadioButton
                        Accessible.name: modelData.label
                        Accessible.checkable: true
                        Accessible.checked: isSelected
                        Row {
                            anchors.centerIn: parent
                            spacing: 8
                            Icon {
                                anchors.verticalCenter: parent.verticalCenter
                                name: modeCard.modelData.icon
                            }
                            Text {
                                textFormat: Text.PlainText
                                anchors.verticalCenter: parent.verticalCenter
                                text: modeCard.modelData.label
                                font: Theme.labelLarge
                                color: Material.foreground
                            }
                        }
                    }
                }
            }
        }

        ItemCard {
            objectName: "themeColorCard"
            width: parent.width
            label: L10n.themeColor
            iconName: "palette"
            headerActions: [
                TextButton {
                    objectName: "schemeVariantButton"
                    visible: !page.deleteMode
                    text: L10n.localeName, L10n.byName(String(SettingValues.themeSchemeVariant) + "Scheme")
                    onClicked: page.chooseVariant(this)
                },
                IconButton {
                    objectName: "themeColorsReset"
                    visible: !page.deleteMode && !page.colorsAtDefaults
                    iconName: "replay"
                    toolTip: L10n.reset
                    onClicked: page.reset()
                },
                TextButton {
                    objectName: "deleteModeCancel"
                    visible: page.deleteMode
                    text: L10n.cancel
                    onClicked: page.deleting = null
                }
            ]

            QQ.Grid {
                id: tiles
                objectName: "colorTiles"
                width: parent.width
                columns: ThemeActions.gridColumns(width)
                rowSpacing: 16
                columnSpacing: 16
                readonly property real tile: ThemeActions.tileSize(width)

                Repeater {
                    model: [null].concat(SettingValues.themePrimaryColors)
                    Item {
                        id: tile
                        required property var modelData
                        required property int index
                        readonly property bool marked: page.deleteMode && page.deleting === modelData
                        objectName: "colorTile" + index
                        width: tiles.tile
                        height: tiles.tile
                        EffectGestureDetector {
                            objectName: "colorTileGesture"
                            width: tile.width
                            height: tile.height
                            onLongPressed: page.markForDeletion(tile.modelData)
                            ColorSchemeBox {
                                width: tile.width
                                primaryColor: tile.modelData === null
                                              ? undefined : ThemeActions.colorOf(tile.modelData)
                                isSelected: page.isSeed(tile.modelData)
                                onPressed: page.select(tile.modelData)
                            }
                        }
                        IconButton {
                            objectName: "deleteColor"
                            visible: tile.marked
                            anchors.centerIn: parent
                            variant: IconButton.Filled
                            iconName: "delete"
                            toolTip: L10n.delete
                            onClicked: page.deleteMarked()
                        }
                    }
                }
                CommonCard {
                    objectName: "addColorTile"
                    Accessible.name: L10n.add
                    visible: !page.deleteMode
                    width: tiles.tile
                    height: tiles.tile
                    onClicked: page.add()
                    Icon {
                        anchors.centerIn: parent
                        name: "add"
                        size: 28
                    }
                }
            }
        }

        CommonCard {
            width: parent.width
            type: CommonCard.Filled
            // A frame around its rows, no control of its own.
            Accessible.ignored: true
            SwitchRow {
                objectName: "pureBlackRow"
                width: parent ? parent.width : 0
                value: SettingValues.themePureBlack
                onEdited: value => SettingValues.themePureBlack = value
                leading: Icon { name: "contrast" }
                title: L10n.pureBlackMode
            }
        }

        CommonCard {
            width: parent.width
            type: CommonCard.Filled
            // A frame around its rows, no control of its own.
            Accessible.ignored: true
            Column {
                width: parent ? parent.width : 0
                bottomPadding: 8
                SwitchRow {
                    objectName: "textScaleRow"
                    width: parent.width
                    value: SettingValues.themeTextScaleEnable
                    onEdited: value => SettingValues.themeTextScaleEnable = value
                    leading: Icon { name: "format_size" }
                    title: L10n.textScale
                }
                // Greyed and deaf while the own text size is off.
                ActivateBox {
                    width: parent.width
                    height: 48
                    active: SettingValues.themeTextScaleEnable
                    DisabledMask {
                        width: parent.width
                        height: parent.height
                        disabled: !SettingValues.themeTextScaleEnable
                        Item {
                            width: parent.width
                            height: parent.height
                            Slider {
                                id: scaleSlider
                                objectName: "textScaleSlider"
                                Accessible.name: L10n.textScale
                                x: 8
                                width: parent.width - 16 - percent.width - 24
                                anchors.verticalCenter: parent.verticalCenter
                                from: 0.8
                                to: 1.4
                                value: SettingValues.themeTextScaleScale
                                // Stored on every move, without delay.
                                onMoved: SettingValues.themeTextScaleScale = value
                            }
                            Text {
                                id: percent
                                textFormat: Text.PlainText
                                objectName: "textScalePercent"
                                anchors.right: parent.right
                                anchors.rightMargin: 24
                                anchors.verticalCenter: parent.verticalCenter
                                width: 48
                                horizontalAlignment: Text.AlignRight
                                text: ThemeActions.percent(scaleSlider.value)
                                font: Theme.titleMedium
                                color: Theme.onSurface
                            }
                        }
                    }
                }
            }
        }
        Item { width: 1; height: 16 }
    }

    Component {
        id: paletteDialog
        ThemePaletteDialog {}
    }
}
