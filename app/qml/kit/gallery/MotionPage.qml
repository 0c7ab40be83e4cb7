import QtQuick
import QtQuick.Controls.Material
import Lumeri.Kit

GalleryPage {
    title: "Motion, loading and small controls"

    Demo {
        label: "Loading: 32, 48, 80"
        Row {
            spacing: 24
            CommonCircleLoading {}
            CommonCircleLoading { width: 48; height: 48 }
            CommonCircleLoading { width: 80; height: 80 }
        }
    }
    Demo {
        label: "Switchers"
        Row {
            spacing: 24
            FadeBox {
                width: 60
                height: 40
                key: 1
                sourceComponent: Text { text: "Fade"; color: Theme.onSurface; font: Theme.bodyLarge }
            }
            FadeScaleBox {
                width: 60
                height: 40
                key: 1
                sourceComponent: Icon { name: "check_circle"; color: Theme.primary }
            }
            FadeRotationScaleBox {
                width: 40
                height: 40
                key: 1
                sourceComponent: Icon { name: "sync"; color: Theme.tertiary }
            }
            FadeThroughBox {
                width: 80
                height: 40
                key: 1
                sourceComponent: Text { text: "120 ms"; color: Theme.primary; font: Theme.labelLarge }
            }
        }
    }
    Demo {
        label: "Expand icons: collapsed, expanded"
        Row {
            spacing: 16
            CommonExpandIcon { expanded: false }
            CommonExpandIcon { expanded: true }
        }
    }
    Demo {
        label: "Cross slide: first, second"
        Row {
            spacing: 16
            AnimatedCrossSlide {
                width: 120
                first: Text { text: "Menu"; font: Theme.bodyLarge; color: Theme.onSurface }
                second: Text { text: "Sub-menu"; font: Theme.bodyLarge; color: Theme.onSurface }
            }
            AnimatedCrossSlide {
                width: 120
                showSecond: true
                first: Text { text: "Menu"; font: Theme.bodyLarge; color: Theme.onSurface }
                second: Text { text: "Sub-menu"; font: Theme.bodyLarge; color: Theme.onSurface }
            }
        }
    }
    Demo {
        label: "Disabled mask over a slider and a switch"
        Column {
            DisabledMask {
                disabled: true
                ActivateBox {
                    active: false
                    Row {
                        Slider { width: 160; value: 0.6 }
                        Switch { checked: true }
                    }
                }
            }
            Row {
                Slider { width: 160; value: 0.6 }
                Switch { checked: true }
            }
        }
    }
    Demo {
        label: "Rows being dismissed"
        Column {
            width: 280
            spacing: 4
            Repeater {
                model: ["Proxy A", "Proxy B", "Proxy C"]
                delegate: ExternalDismissible {
                    id: dismissible
                    required property string modelData
                    width: 280
                    CommonCard {
                        width: 280
                        height: 44
                        Text {
                            textFormat: Text.PlainText
                            x: 16
                            anchors.verticalCenter: parent.verticalCenter
                            text: dismissible.modelData
                            color: Material.foreground
                        }
                    }
                }
            }
        }
    }
    Demo {
        label: "Enter animation"
        FadeScaleEnterBox {
            CommonCard {
                width: 200
                height: 60
                infoLabel: "Animated in"
            }
        }
    }
    Demo {
        label: "Floating button layout"
        boxHeight: 160
        Rectangle {
            width: 280
            height: 160
            radius: 12
            color: Theme.surfaceContainerLow
            FloatLayout {
                anchors.fill: parent
                floating: FloatWrapper {
                    FilledButton { text: "Save"; iconName: "save" }
                }
                Text { text: "Profile form"; font: Theme.titleMedium; color: Theme.onSurface }
            }
        }
    }
}
