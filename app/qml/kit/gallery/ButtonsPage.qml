import QtQuick
import Lumeri.Kit

GalleryPage {
    id: page
    title: "Buttons and chips"

    Demo {
        label: "Filled, tonal, outlined, text"
        boxWidth: Math.min(420, page.width - 48)
        Flow {
            width: parent.width
            spacing: 8
            FilledButton { text: "Connect" }
            FilledButton { text: "Add"; iconName: "add" }
            TonalButton { text: "Update" }
            OutlinedButton { text: "Cancel" }
            TextButton { text: "Reset" }
        }
    }
    Demo {
        label: "Disabled"
        boxWidth: Math.min(420, page.width - 48)
        Flow {
            width: parent.width
            spacing: 8
            FilledButton { text: "Connect"; enabled: false }
            TonalButton { text: "Update"; enabled: false }
            OutlinedButton { text: "Cancel"; enabled: false }
            TextButton { text: "Reset"; enabled: false }
        }
    }
    Demo {
        label: "Compact (CommonMinFilledButtonTheme)"
        boxWidth: Math.min(420, page.width - 48)
        CommonMinFilledButtonTheme {
            Row {
                spacing: 8
                FilledButton { text: "Save" }
                TonalButton { text: "Test" }
            }
        }
    }
    Demo {
        label: "Icon buttons: standard, filled, tonal, outlined; compact"
        boxWidth: Math.min(420, page.width - 48)
        Row {
            spacing: 8
            IconButton { iconName: "refresh"; toolTip: "Refresh" }
            IconButton { iconName: "add"; variant: IconButton.Filled }
            IconButton { iconName: "bolt"; variant: IconButton.Tonal }
            IconButton { iconName: "edit"; variant: IconButton.Outlined }
            IconButton { iconName: "delete"; enabled: false }
            CommonMinIconButtonTheme {
                anchors.verticalCenter: parent.verticalCenter
                Row {
                    spacing: 4
                    IconButton { iconName: "more_vert" }
                    IconButton { iconName: "close" }
                }
            }
        }
    }
    Demo {
        label: "Chips: action and delete"
        boxWidth: Math.min(420, page.width - 48)
        Flow {
            width: parent.width
            spacing: 8
            CommonChip { text: "DOMAIN-SUFFIX" }
            CommonChip { text: "Hong Kong"; iconName: "public" }
            CommonChip { text: "keyword"; deletable: true }
        }
    }
    Demo {
        label: "More action button"
        boxWidth: Math.min(360, page.width - 48)
        Column {
            width: parent.width
            MoreActionButton { width: parent.width; label: "Custom proxy groups" }
            MoreActionButton { width: parent.width; label: "Proxy providers" }
        }
    }
}
