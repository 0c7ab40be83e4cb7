import QtQuick
import Lumeri.Kit

// A subscription's usage: a 6-pixel bar and "1.5GB / 100GB · 2025-03-01" (or "Long term
// effective" without an expiry). Nothing without information or with a total of 0.
Column {
    id: root

    property bool hasInfo: false
    property real upload: 0
    property real download: 0
    property real total: 0
    // Seconds since 1970; 0 for none.
    property real expire: 0

    readonly property bool shown: hasInfo && Format.subscriptionShown(upload, download, total)

    visible: shown
    spacing: 0

    Rectangle {
        width: root.width
        height: 6
        radius: 3
        color: Theme.opacity15(Theme.primary)
        Rectangle {
            width: parent.width * Format.subscriptionProgress(root.upload, root.download, root.total)
            height: parent.height
            radius: 3
            color: Theme.primary
        }
    }
    Item {
        width: 1
        height: 8
    }
    Text {
        textFormat: Text.PlainText
        width: root.width
        text: root.shown ? Format.subscriptionText(root.upload, root.download, root.total,
                                                   root.expire, L10n.infiniteTime) : ""
        font: Theme.labelMedium
        color: Theme.toLight(Theme.onSurface)
        elide: Text.ElideRight
    }
    Item {
        width: 1
        height: 4
    }
}
