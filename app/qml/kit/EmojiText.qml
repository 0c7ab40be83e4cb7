import QtQuick
import Lumeri.Kit

// A text whose emoji (flags, pictographs, keycaps, joined sequences) are drawn with the colour
// emoji font. Overflow is clipped unless elide is set; elision keeps sequences whole, and a
// wrapping text is cut only after its last allowed line.
Item {
    id: root

    property string text
    property font font: Theme.bodyMedium
    property color color: Theme.onSurface
    property int maximumLineCount: 0
    property int elide: Text.ElideNone
    property int wrapMode: Text.NoWrap
    property int horizontalAlignment: Text.AlignLeft

    readonly property bool withEmoji: EmojiSpans.hasEmoji(text)
    readonly property int elidedLines: wrapMode === Text.NoWrap ? 1 : maximumLineCount
    readonly property string shown: withEmoji && elide !== Text.ElideNone && width > 0
                                    && elidedLines > 0
        ? EmojiSpans.elide(text, font, width, elidedLines) : text

    implicitWidth: label.implicitWidth
    implicitHeight: label.implicitHeight
    clip: elide === Text.ElideNone

    Text {
        id: label
        width: root.width > 0 ? root.width : implicitWidth
        text: root.withEmoji ? EmojiSpans.markup(root.shown) : root.text
        textFormat: root.withEmoji ? Text.RichText : Text.PlainText
        font: root.font
        color: root.color
        maximumLineCount: root.maximumLineCount > 0 ? root.maximumLineCount : 10000
        elide: root.withEmoji ? Text.ElideNone : root.elide
        wrapMode: root.wrapMode
        horizontalAlignment: root.horizontalAlignment
    }
}
