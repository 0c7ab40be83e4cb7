import QtQuick
import Lumeri.Kit

GalleryPage {
    id: page
    title: "Empty states and target icons"

    Demo {
        label: "Null status"
        boxWidth: 300
        boxHeight: 320
        NullStatus {
            anchors.fill: parent
            label: "No profiles yet"
            illustration: ProfileEmptyIllustration {}
        }
    }
    Demo {
        label: "The seven illustrations"
        boxWidth: Math.min(760, page.width - 48)
        Flow {
            width: parent.width
            spacing: 12
            Repeater {
                model: ["log", "proxy", "data", "profile", "script", "rule", "connection"]
                delegate: Column {
                    id: sample
                    required property string modelData
                    spacing: 4
                    EmptyIllustration { kind: sample.modelData; width: 120; height: 120 }
                    Text {
                        textFormat: Text.PlainText
                        anchors.horizontalCenter: parent.horizontalCenter
                        text: sample.modelData
                        font: Theme.labelMedium
                        color: Theme.onSurfaceVariant
                    }
                }
            }
        }
    }
    Demo {
        label: "Target icons: none, inline data, bad data, unreachable address"
        boxWidth: Math.min(420, page.width - 48)
        Row {
            spacing: 16
            CommonTargetIcon { width: 32; height: 32; icon: "" }
            CommonTargetIcon {
                width: 32
                height: 32
                icon: "data:image/png;base64,iVBORw0KGgoAAAANSUhEUgAAABAAAAAQCAYAAAAf8/9hAAAAO0lEQVR4nGNgoAV4FsjwHxumSDNRhhDSjNcQYjVjNYRUzRiGjBpABQMojkaqJCRiDcGrmZAhRGkmFQAAxihY+Mi0AvoAAAAASUVORK5CYII="
            }
            CommonTargetIcon { width: 32; height: 32; icon: "data:image/png;base64,####" }
            CommonTargetIcon { width: 32; height: 32; icon: "https://127.0.0.1:9/icon.png" }
        }
    }
}
