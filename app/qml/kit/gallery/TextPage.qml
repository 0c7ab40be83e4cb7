import QtQuick
import Lumeri.Kit

GalleryPage {
    title: "Text, numbers and subscription"

    Demo {
        label: "Emoji in names"
        Column {
            spacing: 6
            EmojiText { text: "🇭🇰 Hong Kong 01"; font: Theme.bodyLarge }
            EmojiText { text: "🇯🇵 Tokyo ❤ fast 1️⃣"; font: Theme.bodyLarge }
            EmojiText { text: "👨‍👩‍👧 family 👍🏽"; font: Theme.bodyLarge }
            EmojiText {
                width: 180
                text: "🇺🇸 Los Angeles premium line 02"
                font: Theme.bodyLarge
                elide: Text.ElideRight
            }
        }
    }
    Demo {
        label: "Tooltip text: fits, and cut"
        Column {
            spacing: 6
            TooltipText { width: 260; text: "Fits in one line"; font: Theme.bodyMedium; color: Theme.onSurface }
            TooltipText {
                width: 180
                text: "A label that does not fit its width"
                font: Theme.bodyMedium
                color: Theme.onSurface
                maximumLineCount: 1
            }
        }
    }
    Demo {
        label: "Byte counts and numbers"
        Column {
            spacing: 4
            Repeater {
                model: [0, 1023, 1536, 1126, 1610612736, 107374182400]
                delegate: Text {
                    textFormat: Text.PlainText
                    required property real modelData
                    text: modelData + " → " + Format.traffic(modelData)
                    font: Theme.toJetBrainsMono(Theme.bodyMedium)
                    color: Theme.onSurface
                }
            }
        }
    }
    Demo {
        label: "Line heights (Measure)"
        Text {
            textFormat: Text.PlainText
            text: "bodyMedium " + Theme.measure.bodyMediumHeight.toFixed(1)
                  + " · titleSmall " + Theme.measure.titleSmallHeight.toFixed(1)
                  + " · labelSmall " + Theme.measure.labelSmallHeight.toFixed(1)
            font: Theme.bodySmall
            color: Theme.onSurfaceVariant
        }
    }
}
