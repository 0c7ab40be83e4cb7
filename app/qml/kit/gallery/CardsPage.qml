import QtQuick
import QtQuick.Controls.Material
import Lumeri.Kit

GalleryPage {
    id: page
    title: "Cards"

    // Two cards across in the narrow window, three in the wide one.
    readonly property real sampleWidth: page.narrow ? (page.width - 48 - 12) / 2 : 240

    // Sized where used, so that the inline component reads no id of the page.
    component Sample: CommonCard {
        height: 120
        Text {
            x: 16
            y: 12
            width: parent.width - 32
            text: "1.2 GB used"
            font: Theme.titleMedium
            color: Material.foreground
        }
    }

    Demo {
        label: "Plain: idle, selected, error, selected error, disabled"
        boxWidth: Math.min(760, page.width - 48)
        Flow {
            width: parent.width
            spacing: 12
            Sample { width: page.sampleWidth; infoLabel: "Traffic"; infoIcon: "data_usage" }
            Sample { width: page.sampleWidth; infoLabel: "Selected"; isSelected: true; selectWidget: marker }
            Sample { width: page.sampleWidth; infoLabel: "Invalid node"; isError: true; infoIcon: "error" }
            Sample { width: page.sampleWidth; infoLabel: "Selected invalid"; isSelected: true; isError: true }
            Sample { width: page.sampleWidth; infoLabel: "Disabled"; enabled: false; infoIcon: "block" }
        }
    }
    Demo {
        label: "Filled: idle, selected, error"
        boxWidth: Math.min(760, page.width - 48)
        Flow {
            width: parent.width
            spacing: 12
            Sample { width: page.sampleWidth; type: CommonCard.Filled; infoLabel: "Outbound mode"; infoIcon: "alt_route" }
            Sample { width: page.sampleWidth; type: CommonCard.Filled; infoLabel: "Selected"; isSelected: true }
            Sample { width: page.sampleWidth; type: CommonCard.Filled; infoLabel: "Error"; isError: true }
        }
    }
    Demo {
        label: "A long header label, animated in"
        boxWidth: Math.min(300, page.width - 48)
        CommonCard {
            width: Math.min(280, page.width - 48)
            height: 96
            enterAnimated: true
            infoLabel: "A very long card header label that does not fit"
            infoIcon: "dns"
        }
    }
    Component {
        id: marker
        Item {
            SelectIcon {
                anchors.top: parent.top
                anchors.right: parent.right
                anchors.margins: 12
            }
        }
    }
}
