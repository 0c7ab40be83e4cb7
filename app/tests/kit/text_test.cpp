/*
 * Checks how text is measured, split and cut when emoji are mixed into it. splitEmoji turns a
 * string into ordered spans marked as emoji or plain text, emojiMarkup turns those spans into rich
 * text that gives emoji their own font family, and elideEmojiText shortens a string to a width and
 * a number of lines. Glyph sizes depend on the installed fonts, so results are mostly compared
 * with each other, not with fixed pixel values.
 */
#include "kit/emoji.h"
#include "kit/measure.h"
#include "kit/type_scale.h"

#include <QFont>
#include <QFontMetricsF>
#include <gtest/gtest.h>

namespace app::kit {
namespace {

TEST(KitMeasure, HeightsAreLaidOutOncePerStyleAndInstance) {
    Measure measure(1.0);
    const double first = measure.bodyMediumHeight();
    EXPECT_GT(first, 0);
    EXPECT_EQ(measure.layoutCount(), 1);
    EXPECT_EQ(measure.bodyMediumHeight(), first);
    EXPECT_EQ(measure.layoutCount(), 1);
    // Two styles not measured before add two layouts to the first, 1 + 2 = 3; the repeated
    // titleSmallHeight() adds none.
    measure.titleSmallHeight();
    measure.labelSmallHeight();
    measure.titleSmallHeight();
    EXPECT_EQ(measure.layoutCount(), 3);

    // A new text scale comes with a new instance, which lays out again and measures more.
    Measure larger(1.4);
    EXPECT_GT(larger.bodyMediumHeight(), first);
    EXPECT_EQ(larger.layoutCount(), 1);
}

TEST(KitMeasure, OverflowAtAnExactFitAndOnePixelLess) {
    Measure measure(1.0);
    const QFont font = typeScaleFont(TextStyle::bodyMedium, 1.0);
    const QString text = QStringLiteral("Hong Kong 01 · 120 ms");
    const double width = measure.computeTextSize(text, font).width();
    ASSERT_GT(width, 10);
    // A limit of 0 answers like 1 and does not mean unlimited: with free wrapping, a width one
    // pixel short would move a word down and not overflow.
    for (int maxLines : {0, 1}) {
        EXPECT_FALSE(measure.computeTextIsOverflow(text, font, maxLines, width)) << maxLines;
        EXPECT_TRUE(measure.computeTextIsOverflow(text, font, maxLines, width - 1)) << maxLines;
    }
    // Two lines may wrap what one line cannot hold; three words at a third of the width may not.
    EXPECT_FALSE(measure.computeTextIsOverflow(text, font, 2, width * 0.6));
    // Two lines of a fifth of the width hold at most 0.4 of the text, wherever it breaks.
    EXPECT_TRUE(measure.computeTextIsOverflow(text, font, 2, width * 0.2));
}

// The spans are in reading order, true marking an emoji; the name is printed when a case fails.
struct SplitCase {
    const char* name;
    QString text;
    std::vector<TextSpan> spans;
};

// Whole span lists are compared, so a wrong boundary, order or flag fails a case. Neighbouring
// plain characters share one span, while each emoji sequence gets its own: two flags in a row are
// four regional indicators but two spans.
TEST(EmojiText, SplitsSequencesIntoTheirOwnSpans) {
    const QString flagHk = QStringLiteral("\U0001F1ED\U0001F1F0");
    const QString family = QStringLiteral("\U0001F468\u200D\U0001F469\u200D\U0001F467");
    const QString thumbsTone = QStringLiteral("\U0001F44D\U0001F3FD");
    const QString keycap = QStringLiteral("1\uFE0F\u20E3");
    const QString heart = QStringLiteral("\u2764\uFE0F");
    // A black flag, the tag letters g, b, e, n, g and the closing U+E007F: seven code points that
    // must stay in one span.
    const QString england =
        QStringLiteral("\U0001F3F4\U000E0067\U000E0062\U000E0065\U000E006E\U000E0067\U000E007F");
    // Unicode gives plain digits the emoji property too, so the address case guards against
    // testing that property alone: a digit is an emoji here only as part of a keycap. Empty text
    // gives no spans, not one empty span.
    const SplitCase cases[] = {
        {"no emoji", QStringLiteral("Hong Kong 01"), {{QStringLiteral("Hong Kong 01"), false}}},
        {"only an emoji", QStringLiteral("\U0001F680"), {{QStringLiteral("\U0001F680"), true}}},
        {"letter emoji letter",
         QStringLiteral("a\U0001F680b"),
         {{QStringLiteral("a"), false},
          {QStringLiteral("\U0001F680"), true},
          {QStringLiteral("b"), false}}},
        {"empty", QString(), {}},
        {"flag pair",
         flagHk + QStringLiteral(" HK"),
         {{flagHk, true}, {QStringLiteral(" HK"), false}}},
        {"joiner sequence", family, {{family, true}}},
        {"skin tone", thumbsTone, {{thumbsTone, true}}},
        {"keycap", keycap + QStringLiteral("x"), {{keycap, true}, {QStringLiteral("x"), false}}},
        {"presentation selector", heart, {{heart, true}}},
        {"subdivision flag", england, {{england, true}}},
        {"digits alone are text",
         QStringLiteral("127.0.0.1"),
         {{QStringLiteral("127.0.0.1"), false}}},
        {"two flags", flagHk + flagHk, {{flagHk, true}, {flagHk, true}}},
    };
    for (const SplitCase& c : cases) {
        EXPECT_EQ(splitEmoji(c.text), c.spans) << c.name;
    }
}

TEST(EmojiText, MarkupEscapesTextAndNamesTheEmojiFamily) {
    const QString markup =
        emojiMarkup(splitEmoji(QStringLiteral("<b>&\U0001F680  x")), kEmojiFamily);
    EXPECT_TRUE(markup.contains(QStringLiteral("&lt;b&gt;&amp;")));
    EXPECT_TRUE(
        markup.contains(QStringLiteral("font-family:'Noto Color Emoji'\">\U0001F680</span>")));
    // Rich text folds runs of spaces into one; pre-wrap keeps the two before the x.
    EXPECT_TRUE(markup.contains(QStringLiteral("white-space:pre-wrap")));
    // A keycap reaches the emoji font whole: without the selector that sends its digit elsewhere.
    const QString keycap = emojiMarkup(splitEmoji(QStringLiteral("1\uFE0F\u20E3")), kEmojiFamily);
    EXPECT_TRUE(keycap.contains(QStringLiteral("'Noto Color Emoji'\">1\u20E3</span>")));
}

TEST(EmojiText, ElisionKeepsSequencesWhole) {
    const QFont font = typeScaleFont(TextStyle::bodyLarge, 1.0);
    const QString flag = QStringLiteral("\U0001F1FA\U0001F1F8");
    const QString text = flag + QStringLiteral(" Los Angeles premium line 02");
    EXPECT_EQ(elideEmojiText(text, font, kEmojiFamily, 10000), text);
    const QString cut = elideEmojiText(text, font, kEmojiFamily, 90);
    EXPECT_TRUE(cut.endsWith(QChar(0x2026)));
    EXPECT_TRUE(cut.startsWith(flag));
    // Sizes count UTF-16 units, four for the flag alone, so they only show that something was cut,
    // not how many visible characters went.
    EXPECT_LT(cut.size(), text.size());
    // Too narrow for even the flag: only the ellipsis, never half a flag.
    const QString least = elideEmojiText(text, font, kEmojiFamily, 1);
    EXPECT_EQ(least, QString(QChar(0x2026)));
}

TEST(EmojiText, WrappedElisionKeepsEveryAllowedLine) {
    const QFont font = typeScaleFont(TextStyle::bodyMedium, 1.0);
    const QString flag = QStringLiteral("\U0001F1FA\U0001F1F8");
    const QString text = flag + QStringLiteral(" San Jose 02 (premium route)");
    const QString oneLine = elideEmojiText(text, font, kEmojiFamily, 166, 1);
    // Stops the test if one line already holds the name, since the two-line checks below would
    // then prove nothing.
    ASSERT_TRUE(oneLine.endsWith(QChar(0x2026)));
    // Two lines hold the whole name that one line cuts; a third is never needed for it.
    EXPECT_EQ(elideEmojiText(text, font, kEmojiFamily, 166, 2), text);
    // Too long for two lines: cut at the end of the second, longer than the one-line cut.
    const QString longer = text + QStringLiteral(" via Hong Kong relay and Tokyo backup");
    const QString twoLines = elideEmojiText(longer, font, kEmojiFamily, 166, 2);
    EXPECT_TRUE(twoLines.endsWith(QChar(0x2026)));
    EXPECT_TRUE(twoLines.startsWith(flag));
    // Longer than the one-line cut means the second line was used; shorter than the input means
    // text was still dropped.
    EXPECT_GT(twoLines.size(), oneLine.size());
    EXPECT_LT(twoLines.size(), longer.size());
}

} // namespace
} // namespace app::kit
