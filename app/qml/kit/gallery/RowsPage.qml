import QtQuick
import QtQuick.Window
import Lumeri.Kit

// Settings rows with each delegate, sections of three kinds, grouped-card rows in their places,
// selection rows, option cards and the section header.
GalleryPage {
    title: "Rows and sections"

    Demo {
        label: "ListItem: plain, switch, options, input, open, radio"
        boxWidth: Math.min(420, Window.width - 48)
        Section {
            width: parent.width
            title: "Network"
            isFirst: true
            ListItem {
                width: parent.width
                title: "System proxy"
                subtitle: "Route the system's traffic through the client"
                leading: Icon { name: "settings_ethernet"; size: 24; color: Theme.onSurfaceVariant }
                delegate: SwitchDelegate { value: true }
            }
            ListItem {
                width: parent.width
                title: "Mode"
                subtitle: "Rule"
                leading: Icon { name: "alt_route"; size: 24; color: Theme.onSurfaceVariant }
                delegate: OptionsDelegate { title: "Mode"; options: ["Rule", "Global", "Direct"]; value: "Rule" }
            }
            ListItem {
                width: parent.width
                title: "Mixed port"
                subtitle: "7890"
                leading: Icon { name: "input"; size: 24; color: Theme.onSurfaceVariant }
                delegate: InputDelegate { title: "Mixed port"; value: "7890"; resetValue: "7890" }
            }
            ListItem {
                width: parent.width
                title: "Bypass domains"
                leading: Icon { name: "list"; size: 24; color: Theme.onSurfaceVariant }
                trailing: Icon { name: "chevron_right"; size: 24; color: Theme.onSurfaceVariant }
                delegate: OpenDelegate {}
            }
            ListItem {
                width: parent.width
                title: "Light"
                leftPadding: 12
                horizontalTitleGap: 8
                delegate: RadioDelegate { value: 1; groupValue: 1 }
            }
            ListItem {
                width: parent.width
                title: "Dark"
                leftPadding: 12
                horizontalTitleGap: 8
                delegate: RadioDelegate { value: 2; groupValue: 1 }
            }
        }
    }
    Demo {
        label: "SectionV3: grouped rows (selected, error)"
        boxWidth: 340
        SectionV3 {
            width: parent.width
            title: "Hosts"
            DecorationListItem { width: parent.width; title: "example.com"; subtitle: "1.1.1.1"; pressable: true }
            DecorationListItem { width: parent.width; title: "example.net"; subtitle: "2.2.2.2"; isSelected: true; pressable: true }
            DecorationListItem { width: parent.width; title: "broken.example"; subtitle: "Not an address"; isError: true; pressable: true }
        }
    }
    Demo {
        label: "SelectedDecorationListItem while selecting; one row"
        boxWidth: 340
        SectionV3 {
            width: parent.width
            title: "Fake-IP filter"
            SelectedDecorationListItem { width: parent.width; title: "*.lan"; isSelecting: true; isSelected: true }
        }
    }
    Demo {
        label: "SectionV2 and a header with a subtitle and action"
        boxWidth: 340
        Column {
            width: parent.width
            ListHeader {
                width: parent.width
                title: "Overwrite"
                subtitle: "Applied after the profile"
                actions: [IconButton { iconName: "add" }]
            }
            SectionV2 {
                width: parent.width
                title: "Script"
                ListItem { width: parent.width; title: "Enabled"; delegate: SwitchDelegate { value: false } }
                ListItem { width: parent.width; title: "Timeout"; subtitle: "30 s" }
            }
        }
    }
    Demo {
        label: "CommonSelectedListItem, check boxes, option cards"
        boxWidth: 340
        Column {
            width: parent.width
            spacing: 8
            CommonSelectedListItem { width: parent.width; title: "Profile A"; isSelected: true }
            CommonSelectedListItem { width: parent.width; title: "Profile B" }
            Row {
                spacing: 8
                CommonCheckBox { value: true }
                CommonCheckBox { value: false }
                SettingTextCard { label: "System"; isSelected: true }
                SettingTextCard { label: "Light" }
            }
            Row {
                spacing: 8
                SettingInfoCard { label: "Auto"; iconName: "brightness_auto"; isSelected: true }
                SettingInfoCard { label: "Dark"; iconName: "dark_mode" }
            }
        }
    }
}
