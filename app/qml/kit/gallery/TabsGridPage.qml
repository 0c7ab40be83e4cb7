import QtQuick
import QtQuick.Window
import Lumeri.Kit

// The sliding tab bar, the cell grid with tiles of mixed spans, and key labels as key caps.
GalleryPage {
    title: "Tab bar, grid and key labels"

    Demo {
        label: "CommonTabBar"
        boxWidth: Math.min(420, Window.width - 48)
        Column {
            width: parent.width
            spacing: 12
            // On the track the screens give it.
            Rectangle {
                width: parent.width
                height: modes.height + 4
                radius: 10
                color: Theme.surfaceContainerHighest
                CommonTabBar {
                    id: modes
                    x: 2
                    y: 2
                    width: parent.width - 4
                    values: ["rule", "global", "direct"]
                    labels: ["Rule", "Global", "Direct"]
                    groupValue: "global"
                    thumbColor: Theme.dark ? Theme.surfaceBright : Theme.surface
                }
            }
            Rectangle {
                width: looks.width + 4
                height: looks.height + 4
                radius: 10
                color: Theme.surfaceContainerHighest
                CommonTabBar {
                    id: looks
                    x: 2
                    y: 2
                    values: [1, 2]
                    labels: ["Light", "Dark"]
                    disabledValues: [2]
                    groupValue: 1
                    thumbColor: Theme.dark ? Theme.surfaceBright : Theme.surface
                }
            }
        }
    }
    Demo {
        label: "Grid: 4 columns, spans 2 × 1, 1 × 1 and fit tiles"
        boxWidth: Math.min(420, Window.width - 48)
        Grid {
            width: parent.width
            crossAxisCount: 4
            mainAxisSpacing: 8
            crossAxisSpacing: 8
            Repeater {
                model: [[2, 1], [1, 1], [1, 2], [1, 0], [2, 0], [1, 1]]
                GridItem {
                    id: tile
                    required property var modelData
                    required property int index
                    crossAxisCellCount: modelData[0]
                    mainAxisCellCount: modelData[1]
                    CommonCard {
                        width: parent.width
                        height: parent.mainAxisCellCount > 0 ? parent.height : implicitHeight
                        implicitHeight: 60
                        type: CommonCard.Filled
                        Text {
                            textFormat: Text.PlainText
                            x: 12
                            y: 12
                            text: (tile.index + 1) + ": " + tile.modelData[0] + (tile.modelData[1] > 0 ? " × " + tile.modelData[1] : " fit")
                            font: Theme.labelLarge
                            color: Theme.onSurface
                        }
                    }
                }
            }
        }
    }
    Demo {
        label: "Key labels"
        boxWidth: Math.min(420, Window.width - 48)
        Flow {
            width: parent.width
            spacing: 6
            Repeater {
                // Ctrl, Shift, Alt, Meta, A, 1, Quote, F5, arrow up (keyboard page 7), Fn, and
                // keypad 1, which has no label of its own.
                model: [0xE0, 0xE1, 0xE2, 0xE3, 0x04, 0x1E, 0x34, 0x3E, 0x52, -1, 0x59]
                Rectangle {
                    id: keyCap
                    required property var modelData
                    width: Math.max(36, keyText.implicitWidth + 16)
                    height: 32
                    radius: 6
                    color: Theme.surfaceContainerHigh
                    border.color: Theme.outlineVariant
                    Text {
                        id: keyText
                        textFormat: Text.PlainText
                        anchors.centerIn: parent
                        text: KeyLabels.keyLabel(keyCap.modelData < 0 ? 0x12 : 0x70000 + keyCap.modelData)
                        font: Theme.labelLarge
                        color: Theme.onSurface
                    }
                }
            }
        }
    }
}
