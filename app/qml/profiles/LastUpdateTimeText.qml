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
    property int tick: 0

    text: {
        tick
        L10n.localeName
        return date ? describe(date) : ""
    }
    color: Theme.onSurfaceVariant
    font: Theme.bodySmall
    elide: Text.ElideRight

    Timer {
        running: root.date !== null && root.date !== undefined
        interval: 60000
        repeat: true
        onTriggered: root.tick++
    }
}
