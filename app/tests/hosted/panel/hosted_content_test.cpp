/*
 * Checks the conversion of panel-supplied HTML or JSON content into short plain text and into a
 * list of plan features. Entity decoding and the extraction of text from JSON are tested alone
 * first, then the sanitiser, its length limit and the feature parser. The last test feeds long,
 * malformed or deeply nested input to the sanitiser and the parser to show that both still finish.
 */
#include "hosted/panel/hosted_content.h"

#include "support/qt_text.h"

#include <gtest/gtest.h>

namespace app {
namespace {

TEST(HostedContent, DecodesCharacterReferences) {
    // Decoding is a single pass, so "&amp;lt;" ends as "&lt;" and not as "<". Named entities
    // ignore case. References that are unknown, lack the semicolon, or name a surrogate or a
    // number above 0x10FFFF stay as written, including numbers too long for an integer.
    const struct {
        QString text;
        QString decoded;
    } cases[] = {
        {"&#65;&#x42;&#X43;", "ABC"},
        {"&#0065;", "A"},
        {"&#xD800;", "&#xD800;"},
        {"&#55296;", "&#55296;"},
        {"&#1114112;", "&#1114112;"},
        {"&#x10FFFF;", QString::fromUcs4(U"\U0010FFFF")},
        {"&#128512;", QString::fromUcs4(U"\U0001F600")},
        {"&#99999999999999999999999;", "&#99999999999999999999999;"},
        {"&AMP;&lt;&Gt;&quot;&apos;&nbsp;", "&<>\"' "},
        {"&copy; &amp", "&copy; &amp"},
        {"&amp;lt;", "&lt;"},
        {"&#x;&#;&;&#12a;", "&#x;&#;&;&#12a;"},
        {"a && b &", "a && b &"},
        {"&&amp;", "&&"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(decodeHtmlEntities(c.text), c.decoded) << c.text.toStdString();
    }
}

TEST(HostedContent, ExtractsPlanContentText) {
    // Lists are walked in order and nested ones flattened; numbers, booleans and null add nothing.
    // In a map only one recognised key is used: title wins over content, and a null feature does
    // not fall back to text.
    const struct {
        const char* json;
        QStringList pieces;
    } cases[] = {
        {R"(" a ")", {"a"}},
        {R"(["a", " ", ["b", {"feature": "c"}], 5, null, true])", {"a", "b", "c"}},
        {R"({"feature": null, "text": "x"})", {}},
        {R"({"title": "t", "content": "c"})", {"t"}},
        {R"({"other": "x"})", {}},
        {R"({"content": [{"text": "deep"}]})", {"deep"}},
        {"3", {}},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(extractPlanContentText(Json::parse(c.json)), c.pieces) << c.json;
    }
}

TEST(HostedContent, Sanitises) {
    // JSON that yields text is joined with " · ", but "42" and "[]" yield none and are kept as
    // plain text. Entities are decoded before tags are removed, otherwise "&lt;b&gt;" would come
    // out as a visible tag. Closed script and style blocks lose their body as well; an unclosed
    // script loses only its tag. A "<" with no later ">" is ordinary text.
    const struct {
        std::optional<QString> content;
        QString text;
    } cases[] = {
        {std::nullopt, ""},
        {"", ""},
        {"   ", ""},
        {R"(["Fast", "Stable"])", "Fast · Stable"},
        {R"([{"feature": "A"}, {"feature": "B"}])", "A · B"},
        {"42", "42"},
        {"[]", "[]"},
        {"not json <i>x</i>", "not json x"},
        {"<p>Hello&nbsp;<b>World</b></p>", "Hello World"},
        {"&lt;b&gt;Bold&lt;/b&gt;", "Bold"},
        {"Text<script type=\"x\">alert(1)\n</script >after", "Text after"},
        {"<SCRIPT>a</SCRIPT><Style>b</style>c", "c"},
        {"a<script>never closed", "a never closed"},
        {"a<scripts>b</scripts>c", "a b c"},
        {"line<br>two<BR/>three<br />four", "line two three four"},
        {"a <unclosed b", "a <unclosed b"},
        {"x\t\n\u00a0 y", "x y"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(sanitizeHostedContent(c.content), c.text)
            << c.content.value_or("(none)").toStdString();
    }
}

TEST(HostedContent, LimitsByCodePoints) {
    EXPECT_EQ(sanitizeHostedContent(QString(180, 'a')), QString(180, 'a'));
    // The ellipsis comes on top of the limit, so a shortened text holds up to 181 code points.
    EXPECT_EQ(sanitizeHostedContent(QString(181, 'a')), QString(180, 'a') + QChar(0x2026));
    // The two spaces collapse to one, which becomes the 180th character. It is trimmed before the
    // ellipsis is added, leaving 179 letters.
    EXPECT_EQ(sanitizeHostedContent(QString(179, 'a') + "  bcd"),
              QString(179, 'a') + QChar(0x2026));
    // This character takes two UTF-16 units, so counting QChars would cut too early or split a
    // pair: ten of them are 20 units yet fit a limit of 10.
    const QString emoji = QString::fromUcs4(U"\U0001F600");
    QString many;
    for (int i = 0; i < 10; ++i) {
        many += emoji;
    }
    EXPECT_EQ(sanitizeHostedContent(many, 3), emoji + emoji + emoji + QChar(0x2026));
    EXPECT_EQ(sanitizeHostedContent(many, 10), many);
    EXPECT_EQ(sanitizeHostedContent(QString(9000, 'x'), 8000).size(), 8001);
}

TEST(HostedContent, PlanFeatures) {
    // The class may stand among others in the attribute. An item with strong or b markup gets true
    // as its second value, blank items are dropped, and the list without the class is ignored.
    const auto f = parseHostedPlanFeatures(QStringLiteral(
        R"(<p>Intro</p><ul class="list v2board-plan-features big"><li><strong>100</strong> GB</li>)"
        R"(<li class="x">Speed</li><li> </li></ul><ul><li>Ignored</li></ul>)"));
    ASSERT_EQ(f.size(), 2);
    EXPECT_EQ(f[0], (HostedPlanFeature{"100 GB", true}));
    EXPECT_EQ(f[1], (HostedPlanFeature{"Speed", false}));

    // Here tags are removed before entities are decoded, the reverse of the sanitiser, so an
    // escaped <b> stays visible and does not set the flag. Tag and class names ignore case. Lists
    // inside a script are skipped, and an item without its closing tag is not reported.
    const struct {
        QString content;
        QList<HostedPlanFeature> features;
    } cases[] = {
        {"plain text", {}},
        {"<ul class='other'><li>A</li></ul>", {}},
        {"<UL CLASS='V2BOARD-PLAN-FEATURES'><LI>A</LI></UL>", {{"A", false}}},
        {"<ul class=\"v2board-plan-features\"><li>&lt;b&gt;x&lt;/b&gt;</li></ul>",
         {{"<b>x</b>", false}}},
        {"<ul class=\"v2board-plan-features\"><li>A</li></ul><ul class=\"v2board-plan-features\">"
         "<li><b class='k'>B</b></li></ul>",
         {{"A", false}, {"B", true}}},
        {"<ul class=\"v2board-plan-features\"><li><br/>C&amp;D<bold>x</bold></li></ul>",
         {{"C&D x", false}}},
        {"<script><ul class=\"v2board-plan-features\"><li>S</li></ul></script>", {}},
        {"<ul classy=\"v2board-plan-features\"><li>A</li></ul>", {}},
        // "-" ends a word, so the class attribute's name may follow one.
        {"<ul data-class=\"v2board-plan-features\"><li>A</li></ul>", {{"A", false}}},
        {"<ul class = 'v2board-plan-features\"'><li>A</li></ul>", {}},
        {"<ul class=\"v2board-plan-features><li>A</li></ul>", {}},
        {"<ul class=\"v2board-plan-features\"><li>A</ul>", {}},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(parseHostedPlanFeatures(c.content), c.features) << c.content.toStdString();
    }
    EXPECT_TRUE(parseHostedPlanFeatures(std::nullopt).isEmpty());
}

// Inputs that drive backtracking patterns into quadratic or worse time; a single scan finishes
// them at once, a rescan per position would hold the test until its time-out.
TEST(HostedContent, HostileInputsFinish) {
    // Each repeat count divides n by roughly the fragment's length, so the inputs stay near
    // 200,000 characters. The bracket inputs nest 200,000 and 40,000 levels deep, which would also
    // strain code that recurses once per level.
    const int n = 200'000;
    const QString inputs[] = {
        QString("<script").repeated(n / 7),
        QString("<ul class='v2board-plan-features'><li>").repeated(n / 40),
        QString("<li>").repeated(n / 4),
        QString("&#").repeated(n / 2),
        QString("<").repeated(n),
        QString("<br ").repeated(n / 4),
        QString("<ul class='").repeated(n / 11) + ">",
        QString("[").repeated(n) + QString("]").repeated(n),
        QString("{\"a\":").repeated(n / 5) + QString("[\"x\"]") + QString("}").repeated(n / 5),
    };
    for (const auto& input : inputs) {
        // size() counts UTF-16 units, which equals code points for this ASCII input: 8000 plus the
        // ellipsis.
        EXPECT_LE(sanitizeHostedContent(input, 8000).size(), 8001);
        EXPECT_TRUE(parseHostedPlanFeatures(input).isEmpty());
    }
}

} // namespace
} // namespace app
