/*
 * Checks which line ranges can fold in YAML, JavaScript and JSON, and how folds behave while the
 * text under them is edited. The first half is a table: a text is split into lines, run through
 * the region finder, and compared with an expected list. The second half shares a fixture holding
 * a text and a folding attached to it. Those tests fold through the folding, edit through the
 * text, and compare the rows still shown with strings. Rows count shown lines, while lines count
 * the whole text, so the two numberings part once something is folded.
 */
#include "kit/code_folding.h"

#include <cctype>
#include <gtest/gtest.h>

namespace app::kit {
namespace {

struct FoldCase {
    const char* what;
    CodeLanguage language;
    const char* text;
    std::vector<CodeFoldRegion> regions;
};

class CodeFoldRegions : public ::testing::TestWithParam<FoldCase> {};

TEST_P(CodeFoldRegions, FindsTheRegionsEachLineOpens) {
    const FoldCase& c = GetParam();
    // The split keeps empty parts, so a text ending in a line feed has an empty last line: "a:
    // 1\nb: 2\n\n" becomes four lines.
    const QStringList lines = QString::fromUtf8(c.text).split(u'\n');
    // Whole lists are compared, so an extra region or another order fails too; the expected
    // regions are ordered by header line.
    EXPECT_EQ(codeFoldRegions(lines, c.language), c.regions) << c.what;
}

// GoogleTest accepts only letters, digits and underscores in a parameter name, and needs each name
// to be unique. Labels that differ only in punctuation would collide here.
std::string foldCaseName(const ::testing::TestParamInfo<FoldCase>& info) {
    std::string name = info.param.what;
    for (char& ch : name) {
        // The cast matters because isalnum is undefined for negative values, which a plain char
        // may hold for non-ASCII bytes.
        if (!std::isalnum(static_cast<unsigned char>(ch))) {
            ch = '_';
        }
    }
    return name;
}

INSTANTIATE_TEST_SUITE_P(
    Languages, CodeFoldRegions,
    ::testing::Values(
        FoldCase{"yaml map", CodeLanguage::Yaml, "a:\n  b: 1\n  c: 2\nd: 3", {{0, 2}}},
        FoldCase{"yaml nested maps",
                 CodeLanguage::Yaml,
                 "a:\n  b:\n    c: 1\n  e: 2\nd: 2",
                 {{0, 3}, {1, 2}}},
        FoldCase{"yaml sequence at its key's indentation",
                 CodeLanguage::Yaml,
                 "proxies:\n- name: a\n  type: ss\n- name: b\nrules:\n- MATCH,DIRECT",
                 {{0, 3}, {1, 2}, {4, 5}}},
        FoldCase{"yaml blank lines inside but not trailing",
                 CodeLanguage::Yaml,
                 "a:\n  b: 1\n\n  c: 2\n\n\nd: 1",
                 {{0, 3}}},
        FoldCase{"yaml comments",
                 CodeLanguage::Yaml,
                 "# head\n  k: 1\na:\n  # note\n  b: 1\n  # tail\n# outer\nc: 1\n  # only a "
                 "comment\nz: 2",
                 {{2, 5}}},
        FoldCase{"yaml block scalar",
                 CodeLanguage::Yaml,
                 "script: |\n  line1\n\n  line2\nnext: 1",
                 {{0, 3}}},
        FoldCase{"yaml flat text", CodeLanguage::Yaml, "a: 1\nb: 2\n\n", {}},
        FoldCase{
            "js function", CodeLanguage::JavaScript, "function f() {\n  return 1\n}", {{0, 1}}},
        FoldCase{"js closing line opens the next",
                 CodeLanguage::JavaScript,
                 "if (a) {\n  x()\n} else {\n  y()\n}",
                 {{0, 1}, {2, 3}}},
        FoldCase{"js braces in strings and comments",
                 CodeLanguage::JavaScript,
                 "const s = '{'\n// {\n/* {\n} */\nconst o = {\n  a: \"}\",\n  b: `${x} }`\n}",
                 {{4, 6}}},
        FoldCase{"js unclosed brace", CodeLanguage::JavaScript, "function f() {\n  a()\n", {}},
        FoldCase{
            "js stray closer", CodeLanguage::JavaScript, "}\nconst a = {\n  b: 1\n}", {{1, 2}}},
        FoldCase{"js pairs on one line and arrays",
                 CodeLanguage::JavaScript,
                 "const a = { b: 1 }\nconst list = [\n  1,\n  2,\n]\nx({\n}) ",
                 {{1, 3}}},
        FoldCase{"js outermost pair of a line",
                 CodeLanguage::JavaScript,
                 "main({ a: [\n  1\n] })\n",
                 {{0, 1}}},
        FoldCase{"json",
                 CodeLanguage::Json,
                 "{\n  \"a\": [\n    1\n  ],\n  \"b\": \"`{\"\n}",
                 {{0, 4}, {1, 2}}}),
    foldCaseName);

// The folds of a text, as the editor keeps them.
class Folding : public ::testing::Test {
protected:
    void SetUp() override {
        text.setText(whole);
        folding.setText(&text);
        folding.setLanguage(QStringLiteral("yaml"));
    }

    // The rows the view shows, joined by line feeds.
    QString shown() const {
        QStringList rows;
        for (int row = 0; row < folding.rowCount(); ++row) {
            rows << text.line(folding.rowToLine(row)).toString();
        }
        return rows.join(u'\n');
    }

    // Declared before folding and therefore destroyed after it, since folding is given this
    // object's address.
    CodeText text;
    CodeFolding folding;
    const QString whole = QStringLiteral("a:\n  b: 1\n  c: 2\nd:\n  e: 3\nf: 4");
};

TEST_F(Folding, AFoldHidesTheLinesAndNumbersTheRestByTheWholeText) {
    EXPECT_EQ(folding.marker(0), 1);
    EXPECT_EQ(folding.marker(1), 0);
    ASSERT_TRUE(folding.toggle(0));
    EXPECT_EQ(shown(), "a:\nd:\n  e: 3\nf: 4");
    EXPECT_EQ(text.text(), whole) << "the text keeps the folded lines";
    EXPECT_EQ(folding.marker(0), 2);
    EXPECT_EQ(folding.lineCount(), 6);
    const std::vector<int> numbers{folding.lineNumber(0), folding.lineNumber(1),
                                   folding.lineNumber(2), folding.lineNumber(3)};
    EXPECT_EQ(numbers, (std::vector<int>{0, 3, 4, 5}));
    EXPECT_EQ(folding.lineToRow(2), 0) << "a folded line shows as its header";
    EXPECT_EQ(folding.lineToRow(4), 2);
    EXPECT_FALSE(text.canUndo()) << "a fold is no edit";
    ASSERT_TRUE(folding.toggle(0));
    EXPECT_EQ(shown(), whole);
    EXPECT_EQ(folding.foldCount(), 0);
    EXPECT_FALSE(folding.toggle(1)) << "a line that opens nothing";
}

TEST_F(Folding, EditsAboveAndBelowKeepTheFoldedLines) {
    ASSERT_TRUE(folding.toggle(3)); // d:
    text.replace(0, 0, QStringLiteral("top: 0\n"));
    text.replace(text.length(), text.length(), QStringLiteral("\ng: 5"));
    EXPECT_EQ(folding.foldCount(), 1);
    EXPECT_EQ(shown(), "top: 0\na:\n  b: 1\n  c: 2\nd:\nf: 4\ng: 5");
    EXPECT_EQ(folding.lineNumber(5), 6) << "f: 4 after the folded e: 3";
}

TEST_F(Folding, NestedFoldsTravelWithTheOuterOne) {
    text.setText(QStringLiteral("a:\n  b:\n    c: 1\n  d: 2\ne: 3"));
    ASSERT_TRUE(folding.toggle(1));
    // The inner header is now hidden as well, so the count below is one, not two.
    ASSERT_TRUE(folding.toggle(0));
    EXPECT_EQ(shown(), "a:\ne: 3");
    EXPECT_EQ(folding.foldCount(), 1);
    EXPECT_EQ(folding.lineNumber(1), 4);
    folding.unfoldAll();
    EXPECT_EQ(shown(), "a:\n  b:\n    c: 1\n  d: 2\ne: 3");
}

TEST_F(Folding, ARegionAtTheEndOfTheText) {
    ASSERT_TRUE(folding.toggle(3));
    ASSERT_TRUE(folding.toggle(0));
    text.setText(QStringLiteral("x: 1\nlast:\n  y: 2\n  z: 3"));
    EXPECT_EQ(folding.foldCount(), 0) << "a new text has no folds";
    ASSERT_TRUE(folding.toggle(1));
    EXPECT_EQ(shown(), "x: 1\nlast:");
    EXPECT_EQ(folding.nextShownLine(1), 4);
    folding.unfoldAll();
    EXPECT_EQ(shown(), "x: 1\nlast:\n  y: 2\n  z: 3");
}

// An edit that reaches a folded region (here: joining the header with the line above, as an
// undo or an input method may) unfolds it; no line is lost or doubled.
TEST_F(Folding, AnEditOfAFoldedHeaderUnfoldsIt) {
    ASSERT_TRUE(folding.toggle(3)); // d:
    const int d = text.lineStart(3);
    // d: starts at offset 17, so this removes the line feed at 16 and merges the header into "  c:
    // 2".
    text.replace(d - 1, d, QString());
    EXPECT_EQ(folding.foldCount(), 0);
    EXPECT_EQ(shown(), "a:\n  b: 1\n  c: 2d:\n  e: 3\nf: 4");
}

TEST_F(Folding, UnfoldTouchingUnfoldsTheFoldsOfTheRange) {
    ASSERT_TRUE(folding.toggle(0));
    const int d = text.lineStart(3);
    EXPECT_FALSE(folding.unfoldTouching(d, d + 1)) << "on the next row";
    EXPECT_EQ(folding.foldCount(), 1);
    EXPECT_TRUE(folding.unfoldTouching(d - 1, d))
        << "the last folded line's break, where Backspace at the next row joins it";
    // The previous call unfolded the region, so it is folded again before the empty range at
    // offset 2 is tried.
    ASSERT_TRUE(folding.toggle(0));
    EXPECT_TRUE(folding.unfoldTouching(2, 2)) << "at the end of a:, where Delete would join";
    EXPECT_EQ(shown(), whole);
}

} // namespace
} // namespace app::kit
