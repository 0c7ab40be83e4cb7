/*
 * Checks that EcmaRegex matches and replaces by JavaScript rules, and what it does when a search
 * grows too large. Each Case in the table is compiled, applied with replaceAll and judged by the
 * whole resulting text. The later tests call find, contains and escape directly, exhaust the JIT
 * stack and the match limit, and list patterns that the constructor refuses.
 */
#include "common/base/ecma_regex.h"

#include "common/base/errors.h"
#include "support/qt_text.h"

#include <gtest/gtest.h>

namespace app {
namespace {

struct Case {
    const char* name;
    std::u16string_view pattern;
    int flags;
    QString input;
    std::u16string_view replacement;
    QString expected;
};

// GoogleTest finds this by argument-dependent lookup, so it must stay in the namespace of Case.
// Failures then show the case name instead of raw bytes.
void PrintTo(const Case& c, std::ostream* os) {
    *os << c.name;
}

class EcmaRegexReplace : public testing::TestWithParam<Case> {};

TEST_P(EcmaRegexReplace, MatchesLikeJavaScript) {
    const Case& c = GetParam();
    const EcmaRegex regex(c.pattern, c.flags);
    QString text = c.input;
    regex.replaceAll(text, c.replacement);
    EXPECT_EQ(text, c.expected);
}

constexpr int kCi = EcmaRegex::caseInsensitive;
constexpr int kMl = EcmaRegex::multiLine;

// In a replacement, "\1" and "\2" are the characters with codes 1 and 2, and replaceAll puts the
// groups in their place: "k=v" becomes "v:k", and "e=" becomes ":e" as its second group is empty.
// The surrogate literals are split because a hex escape would otherwise swallow the following "b"
// or "c" as another digit.
const Case kCases[] = {
    {"SpaceIncludesUnicodeSpaces", u"a\\s+b", 0, qs(u"a\u00a0\u3000\ufeff\u2028b"), u"X", "X"},
    {"SpaceExcludesNextLineControl", u"a\\s+b", 0, qs(u"a\u0085b"), u"X", qs(u"a\u0085b")},
    {"NonSpaceStopsAtUnicodeSpace", u"\\S+", 0, qs(u"ab\u2003cd"), u"X", qs(u"X\u2003X")},
    {"DotStopsAtEveryLineTerminator", u"a.", 0, qs(u"a\r a\u2028 a\u2029 a\n ax"), u"X",
     qs(u"a\r a\u2028 a\u2029 a\n X")},
    {"DotTakesOtherControls", u"a.", 0, qs(u"a\u000b a\u0085"), u"X", "X X"},
    {"MultiLineStartAfterCarriageReturn", u"^b", kMl, "a\rb\r\nb", u"X", "a\rX\r\nX"},
    {"MultiLineStartAfterParagraphSeparator", u"^b", kMl, qs(u"a\u2029b"), u"X", qs(u"a\u2029X")},
    {"MultiLineEndBeforeCarriageReturn", u"a$", kMl, "a\ra\n", u"X", "X\rX\n"},
    {"EndWithoutMultiLineIsTheVeryEnd", u"a$", 0, "a\n", u"X", "a\n"},
    {"StartWithoutMultiLineIsTheVeryStart", u"^a", 0, "a\na", u"X", "X\na"},
    {"CaseFoldingIsAsciiOnly", u"k", kCi, qs(u"kK\u212a"), u"x", qs(u"xx\u212a")},
    {"LongSIsNotS", u"s", kCi, qs(u"sS\u017f"), u"x", qs(u"xx\u017f")},
    {"LoneSurrogatesAreOrdinaryUnits", u"b.c", 0,
     qs(u"a\xD800"
        "b\xDC00"
        "c"),
     u"X",
     qs(u"a\xD800"
        "X")},
    {"UnsetBackReferenceMatchesEmpty", u"(a)?\\1b", 0, "b", u"X", "X"},
    {"GroupsInTheReplacement", u"(\\w+)=(\\w*)", 0, "k=v, e=", u"\2:\1", "v:k, :e"},
    {"SpaceInsideAClass", u"[\\s,]+", 0, qs(u"a ,\u00a0b"), u"_", "a_b"},
    {"NoMatchLeavesTheText", u"zz", 0, "abc", u"X", "abc"},
};

// The case names become test names, so they must be unique and hold only letters, digits and
// underscores.
INSTANTIATE_TEST_SUITE_P(Semantics, EcmaRegexReplace, testing::ValuesIn(kCases),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(EcmaRegex, FindReportsGroupsAndStartsFromTheOffset) {
    const EcmaRegex regex(u"(a)(x)?(b)");
    EcmaRegex::Match m;
    // The search starts at the "b" of the first pair, so the match is the second pair, units 3 to
    // 5. Positions count from the start of the text, not from the offset.
    ASSERT_TRUE(regex.find(u"ab ab", 1, m));
    EXPECT_EQ(m.start(), 3);
    EXPECT_EQ(m.end(), 5);
    EXPECT_EQ(m.start(1), 3);
    EXPECT_FALSE(m.has(2));
    EXPECT_EQ(m.start(3), 4);
    // An offset past the end of the text is simply no match.
    EXPECT_FALSE(regex.find(u"ab", 3, m));
}

TEST(EcmaRegex, LookBehindSeesTextBeforeTheOffset) {
    const EcmaRegex regex(u"^b", EcmaRegex::multiLine);
    EcmaRegex::Match m;
    // At offset 1 the "a" before it is still seen, so this is no line start; in the next text a
    // newline stands there and "^" holds.
    EXPECT_FALSE(regex.find(u"ab", 1, m));
    EXPECT_TRUE(regex.find(u"a\nb", 2, m));
}

TEST(EcmaRegex, EscapedLiteralsMatchThemselves) {
    const QString literal = QStringLiteral(R"(a.b*c(d)[e]\f$^|+?{1}/:)");
    const QString pattern = EcmaRegex::escape(literal);
    // The view borrows the buffer of pattern without copying it, so pattern must stay alive and
    // unchanged while the view is in use.
    const EcmaRegex regex(
        std::u16string_view(reinterpret_cast<const char16_t*>(pattern.utf16()), pattern.size()));
    EcmaRegex::Match m;
    ASSERT_TRUE(regex.find(QStringLiteral("x") + literal, 0, m));
    EXPECT_EQ(m.start(), 1);
    EXPECT_EQ(m.end(), literal.size() + 1);
    // An unescaped dot would accept the "X" here; the escaped one takes only a real dot.
    EXPECT_FALSE(regex.contains(u"aXb*c(d)[e]\\f$^|+?{1}/:"));
}

TEST(EcmaRegex, RetriesWithMoreRoomWhenTheJitStackRunsOut) {
    // A repeated group with alternatives keeps a backtracking entry per repetition: far more
    // than the JIT's default stack holds for this text.
    const EcmaRegex pattern(u"^(?:a|b)*c");
    const QString text = QString(QStringLiteral("ab")).repeated(100'000) + QStringLiteral("c");
    EXPECT_TRUE(pattern.contains(text));
    QString replaced = text;
    // The last argument makes replaceAll throw when it gives up, so running out of room cannot
    // pass for a plain non-match.
    EXPECT_TRUE(pattern.replaceAll(replaced, u"x", true));
    EXPECT_EQ(replaced, QStringLiteral("x"));
}

TEST(EcmaRegex, GivingUpIsNoMatchOrAnErrorWhenFailingClosed) {
    EcmaRegex::Limits few;
    few.matchLimit = 100;
    const EcmaRegex pattern(u"https?://[^\\s]*/subscribe", 0, few);
    const QString text =
        QString(QStringLiteral("http://")).repeated(300) + QStringLiteral(" http://h/subscribe");
    EXPECT_FALSE(pattern.contains(text));
    QString kept = text;
    // Giving up looks like no match here, and the text must come through unchanged, as it must
    // when the next call throws.
    EXPECT_FALSE(pattern.replaceAll(kept, u"x"));
    EXPECT_THROW(pattern.replaceAll(kept, u"x", true), RegexLimitError);
    EXPECT_EQ(kept, text);
    // The same search with the ordinary limits finds the link.
    EXPECT_TRUE(EcmaRegex(u"https?://[^\\s]*/subscribe").contains(text));
}

TEST(EcmaRegex, RejectsMalformedPatterns) {
    EXPECT_THROW(EcmaRegex(u"(a"), ArgumentError);
    // This pattern and the next are legal in JavaScript, but they are refused with the same error
    // as the unclosed group above.
    EXPECT_THROW(EcmaRegex(u"[]"), ArgumentError);
    EXPECT_THROW(EcmaRegex(u"[\\S]"), ArgumentError);
}

} // namespace
} // namespace app
