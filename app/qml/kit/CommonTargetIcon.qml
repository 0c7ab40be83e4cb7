import QtQuick
import Lumeri.Kit

// The icon of a proxy group or rule target from its icon text: nothing, inline base64 data, or an
// address (http or https) loaded once through the file cache. The fallback glyph otherwise.
Item {
    id: root

    property string icon
    property color color: KitStyle.iconColor.valid ? KitStyle.iconColor : Theme.onSurfaceVariant
    readonly property string kind: TargetIcons.kind(icon)

    implicitWidth: 24
    implicitHeight: 24

    Component {
        id: fallbackGlyph
        Text {
            text: Icons.fallback
            font.family: Theme.iconFamily
            font.pixelSize: Math.max(1, Math.round(Math.min(root.width, root.height)))
            color: root.color
            horizontalAlignment: Text.AlignHCenter
            verticalAlignment: Text.AlignVCenter
        }
    }
    Loader {
        anchors.fill: parent
        sourceComponent: root.kind === "bytes" ? inline : root.kind === "address" ? cached : fallbackGlyph
    }
    Component {
        id: inline
        Item {
            Picture {
                id: picture
                anchors.fill: parent
                bytes: TargetIcons.bytes(root.icon)
            }
            Loader {
                anchors.fill: parent
                active: picture.status !== Picture.Ready
                sourceComponent: fallbackGlyph
            }
        }
    }
    Component {
        id: cached
        ImageCacheWidget {
            url: TargetIcons.address(root.icon)
            fallback: fallbackGlyph
        }
    }
}
