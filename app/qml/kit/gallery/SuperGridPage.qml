import QtQuick
import QtQuick.Window
import Lumeri.Kit

// The dashboard's edit mode: cards of mixed spans wobbling with their delete badges.
GalleryPage {
    title: "Editable grid"

    Demo {
        label: "SuperGrid: drag to reorder, × to delete"
        boxWidth: Math.min(560, Window.width - 48)
        SuperGrid {
            width: parent.width
            crossAxisCount: Window.width <= 600 ? 2 : 4
            mainAxisSpacing: 16
            crossAxisSpacing: 16
            items: [{name: "Network speed", icon: "speed", crossAxisCellCount: 2, mainAxisCellCount: 1},
                    {name: "Proxy", icon: "dns", crossAxisCellCount: 1, mainAxisCellCount: 1},
                    {name: "TUN", icon: "vpn_lock", crossAxisCellCount: 1, mainAxisCellCount: 1},
                    {name: "Traffic", icon: "data_usage", crossAxisCellCount: 2, mainAxisCellCount: 1},
                    {name: "Memory", icon: "storage", crossAxisCellCount: 1, mainAxisCellCount: 1},
                    {name: "IP", icon: "language", crossAxisCellCount: 1, mainAxisCellCount: 1}]
            delegate: CommonCard {
                property var card
                type: CommonCard.Filled
                infoLabel: card ? card.name : ""
                infoIcon: card ? card.icon : ""
            }
        }
    }
}
