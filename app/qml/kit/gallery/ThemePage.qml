import QtQuick
import Lumeri.Kit

GalleryPage {
    id: page
    title: "Colours, type and icons"

    Demo {
        label: "Scheme roles"
        boxWidth: Math.min(560, page.width - 48)
        Flow {
            width: parent.width
            spacing: 6
            Repeater {
                model: ["primary", "onPrimary", "primaryContainer", "onPrimaryContainer",
                    "secondary", "secondaryContainer", "tertiary", "tertiaryContainer",
                    "error", "errorContainer", "surface", "surfaceContainerLow",
                    "surfaceContainer", "surfaceContainerHigh", "surfaceContainerHighest",
                    "outlineVariant"]
                delegate: Rectangle {
                    required property string modelData
                    width: 134
                    height: 40
                    radius: 8
                    color: Theme[modelData]
                    border.color: Theme.outlineVariant
                    Text {
                        anchors.centerIn: parent
                        text: parent.modelData
                        font: Theme.labelSmall
                        color: parent.color.hslLightness > 0.55 ? "black" : "white"
                    }
                }
            }
        }
    }
    Demo {
        label: "Derived containers"
        Row {
            spacing: 6
            Rectangle { width: 134; height: 40; radius: 8; color: Theme.darken2SecondaryContainer }
            Rectangle { width: 134; height: 40; radius: 8; color: Theme.darken3PrimaryContainer }
        }
    }
    Demo {
        label: "Type scale"
        boxWidth: 420
        Column {
            spacing: 4
            Repeater {
                model: ["headlineSmall", "titleLarge", "titleMedium", "titleSmall", "bodyLarge",
                    "bodyMedium", "bodySmall", "labelLarge", "labelMedium", "labelSmall"]
                delegate: Text {
                    required property string modelData
                    text: modelData + " 通用 Текст"
                    font: Theme[modelData]
                    color: Theme.onSurface
                }
            }
            Text {
                text: "JetBrains Mono 127.0.0.1:7890"
                font: Theme.toJetBrainsMono(Theme.bodyMedium)
                color: Theme.onSurface
            }
        }
    }
    Demo {
        label: "Icons"
        Flow {
            width: 280
            spacing: 8
            Repeater {
                model: ["home", "arrow_back", "arrow_forward_ios", "close", "check", "settings",
                    "language", "dns", "bolt", "expand_more", "colorize", "error", "delete",
                    "add", "search", "more_vert", "wifi", "vpn_key", "speed", "public"]
                delegate: Icon {
                    required property string modelData
                    name: modelData
                    color: Theme.primary
                }
            }
        }
    }
}
