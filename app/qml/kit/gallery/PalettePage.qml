import QtQuick
import QtQuick.Window
import Lumeri.Kit

// The theme screen's colour tiles (the system's colour with its eyedropper, a selected one) and
// the palette dialog's picker at its 300 width, previewing the scheme of the picked colour.
GalleryPage {
    title: "Colour tiles and palette"

    Demo {
        label: "ColorSchemeBox: system colour, one selected"
        boxWidth: Math.min(420, Window.width - 48)
        Grid {
            width: parent.width
            crossAxisCount: 4
            mainAxisSpacing: 8
            crossAxisSpacing: 8
            Repeater {
                model: [null, "#6750A4", "#16A34A", "#E5533D", "#0B6BCB", "#B8860B", "#8E44AD", "#00897B"]
                GridItem {
                    id: tile
                    required property var modelData
                    required property int index
                    mainAxisCellCount: 1
                    ColorSchemeBox {
                        width: parent.width
                        primaryColor: tile.modelData === null ? undefined : tile.modelData
                        isSelected: tile.index === 1
                    }
                }
            }
        }
    }
    Demo {
        label: "Palette, 300 wide (tone 50 marked)"
        boxWidth: 300
        Palette {
            width: parent.width
            controller: QtObject {
                property color value: PaletteRules.color(145, 60, 50)
            }
        }
    }
}
