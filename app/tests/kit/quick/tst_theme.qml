import QtQuick
import QtTest
import Lumeri.Kit

KitTestCase {
    name: "Theme"

    Icon {
        id: icon
        name: "close"
    }
    Icon {
        id: rounded
        name: "arrow_back_rounded"
    }
    Text {
        id: label
        text: L10n.preview
    }

    function test_iconsDrawGlyphsOfTheFont() {
        compare(icon.known, true)
        compare(icon.text.codePointAt(0), 0xe5cd)
        compare(icon.font.family, Theme.iconFamily)
        // The one style of the font stands for the rounded variant.
        compare(rounded.text, Icons.glyph("arrow_back"))
    }

    function test_textsComeFromTheCatalogue() {
        compare(label.text, "Preview")
    }

    function test_sizesFollowTheTextScale() {
        compare(Theme.textScale, 1)
        compare(Theme.ap(16), 16)
        compare(Theme.mAp(16), 16)
        verify(Theme.isMobileLayout(600))
        verify(!Theme.isMobileLayout(601))
    }
}
