import QtQuick
import Lumeri.Kit

// An option card holding a text (emoji drawn in colour, as in group names), cut with "…" beyond
// maxLabelWidth; pickers mark the current option as selected.
CommonCard {
    id: card
    property string label
    property real maxLabelWidth: Number.POSITIVE_INFINITY
    padding: 12
    EmojiText {
        width: Math.min(implicitWidth, card.maxLabelWidth)
        text: card.label
        font: Theme.bodyMedium
        color: card.foreground
        elide: Text.ElideRight
    }
}
