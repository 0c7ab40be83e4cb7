import QtQuick
import Lumeri.Kit
import Lumeri.Profiles

// How long ago a profile was updated ("3 minutes ago"), told again every minute; empty without
// a date.
Text {
    id: root
    textFormat: Text.PlainText

    property var date: null
    property var describe: d => ""
    readonly property int tick: ticker.tick

    text: {
        ticker.tick
        L10n.localeName
        return date ? describe(date) : ""
    }
    color: Theme.onSurfaceVariant
    font: Theme.bodySmall
    elide: Text.ElideRight

    // Told again every minute, by the kit's ticker.
    TickBuilder {
        id: ticker
        period: 60000
    }
}
