import QtQuick
import Lumeri.Kit

GalleryPage {
    id: page
    title: "Colours, type and icons"

    component Swatch: Rectangle {
        property string role
        width: 164
        height: 40
        radius: 8
        color: Theme[role]
        border.color: Theme.outlineVariant
        Text {
            textFormat: Text.PlainText
            anchors.fill: parent
            anchors.margins: 4
            horizontalAlignment: Text.AlignHCenter
            verticalAlignment: Text.AlignVCenter
            elide: Text.ElideRight
            text: parent.role
            font: Theme.labelSmall
            color: parent.color.hslLightness > 0.55 ? "black" : "white"
        }
    }

    Demo {
        label: "Scheme roles"
        boxWidth: Math.min(674, page.width - 48)
        Flow {
            width: parent.width
            spacing: 6
            Repeater {
                model: ["primary", "onPrimary", "primaryContainer", "onPrimaryContainer",
                    "secondary", "secondaryContainer", "tertiary", "tertiaryContainer",
                    "error", "errorContainer", "surface", "surfaceContainerLow",
                    "surfaceContainer", "surfaceContainerHigh", "surfaceContainerHighest",
                    "outlineVariant"]
                delegate: Swatch {
                    required property string modelData
                    role: modelData
                }
            }
        }
    }
    Demo {
        label: "Derived containers"
        boxWidth: Math.min(420, page.width - 48)
        Flow {
            width: parent.width
            spacing: 6
            Swatch { role: "darken2SecondaryContainer"; width: 200 }
            Swatch { role: "darken3PrimaryContainer"; width: 200 }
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
                    textFormat: Text.PlainText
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
