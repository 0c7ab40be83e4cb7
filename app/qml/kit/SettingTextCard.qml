import QtQuick
import Lumeri.Kit

// An option card holding a text; pickers mark the current option as selected.
CommonCard {
    id: card
    property string label
    padding: 12
    Text {
        text: card.label
        font: Theme.bodyMedium
        color: card.foreground
    }
}
