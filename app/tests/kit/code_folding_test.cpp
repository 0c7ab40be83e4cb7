#include "kit/code_folding.h"

#include <QCoreApplication>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>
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
    const QStringList lines = QString::fromUtf8(c.text).split(u'\n');
    EXPECT_EQ(codeFoldRegions(lines, c.language), c.regions) << c.what;
}

std::string foldCaseName(const ::testing::TestParamInfo<FoldCase>& info) {
    std::string name = info.param.what;
    for (char& ch : name) {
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

// The folds of a document, as the editor keeps them.
class Folding : public ::testing::Test {
protected:
    void SetUp() override {
        document.setPlainText(QStringLiteral("a:\n  b: 1\n  c: 2\nd:\n  e: 3\nf: 4"));
        folding.setTextDocument(&document);
        folding.setLanguage(QStringLiteral("yaml"));
    }

    QTextDocument document;
    CodeFolding folding;
    const QString whole = QStringLiteral("a:\n  b: 1\n  c: 2\nd:\n  e: 3\nf: 4");
};

TEST_F(Folding, AFoldHidesTheLinesAndNumbersTheRestByTheWholeText) {
    EXPECT_EQ(folding.marker(0), 1);
    EXPECT_EQ(folding.marker(1), 0);
    ASSERT_TRUE(folding.toggle(0));
    EXPECT_EQ(document.toPlainText(), "a:\nd:\n  e: 3\nf: 4");
    EXPECT_EQ(folding.text(), whole);
    EXPECT_EQ(folding.marker(0), 2);
    EXPECT_EQ(folding.lineCount(), 6);
    const std::vector<int> numbers{folding.lineNumber(0), folding.lineNumber(1),
                                   folding.lineNumber(2), folding.lineNumber(3)};
    EXPECT_EQ(numbers, (std::vector<int>{0, 3, 4, 5}));
    EXPECT_FALSE(document.isUndoAvailable()) << "a fold is no edit";
    ASSERT_TRUE(folding.toggle(0));
    EXPECT_EQ(document.toPlainText(), whole);
    EXPECT_EQ(folding.foldCount(), 0);
    EXPECT_FALSE(folding.toggle(1)) << "a line that opens nothing";
}

TEST_F(Folding, EditsAboveAndBelowKeepTheFoldedLines) {
    ASSERT_TRUE(folding.toggle(3)); // d:
    QTextCursor cursor(&document);
    cursor.insertText(QStringLiteral("top: 0\n"));
    cursor.movePosition(QTextCursor::End);
    cursor.insertText(QStringLiteral("\ng: 5"));
    EXPECT_EQ(folding.foldCount(), 1);
    EXPECT_EQ(folding.text(), "top: 0\n" + whole + "\ng: 5");
    EXPECT_EQ(folding.lineNumber(5), 6) << "f: 4 after the folded e: 3";
}

TEST_F(Folding, NestedFoldsTravelWithTheOuterOne) {
    document.setPlainText(QStringLiteral("a:\n  b:\n    c: 1\n  d: 2\ne: 3"));
    folding.clear();
    ASSERT_TRUE(folding.toggle(1));
    ASSERT_TRUE(folding.toggle(0));
    EXPECT_EQ(document.toPlainText(), "a:\ne: 3");
    EXPECT_EQ(folding.foldCount(), 1);
    EXPECT_EQ(folding.lineNumber(1), 4);
    folding.unfoldAll();
    EXPECT_EQ(document.toPlainText(), "a:\n  b:\n    c: 1\n  d: 2\ne: 3");
}

TEST_F(Folding, ARegionAtTheEndOfTheText) {
    ASSERT_TRUE(folding.toggle(3));
    ASSERT_TRUE(folding.toggle(0));
    document.setPlainText(QStringLiteral("x: 1\nlast:\n  y: 2\n  z: 3"));
    folding.clear();
    ASSERT_TRUE(folding.toggle(1));
    EXPECT_EQ(document.toPlainText(), "x: 1\nlast:");
    EXPECT_EQ(folding.text(), "x: 1\nlast:\n  y: 2\n  z: 3");
    folding.unfoldAll();
    EXPECT_EQ(document.toPlainText(), "x: 1\nlast:\n  y: 2\n  z: 3");
}

// An edit that reaches a folded header without unfolding it first (here: joining the header with
// the line above) unfolds it at the next turn of the event loop; no line is lost or doubled.
TEST_F(Folding, AnEditOfAFoldedHeaderUnfoldsIt) {
    ASSERT_TRUE(folding.toggle(3)); // d:
    QTextCursor cursor(&document);
    cursor.setPosition(document.findBlockByNumber(3).position()); // the start of "d:"
    cursor.deletePreviousChar();
    EXPECT_EQ(folding.text(), "a:\n  b: 1\n  c: 2d:\n  e: 3\nf: 4");
    QCoreApplication::processEvents();
    EXPECT_EQ(folding.foldCount(), 0);
    EXPECT_EQ(document.toPlainText(), "a:\n  b: 1\n  c: 2d:\n  e: 3\nf: 4");
}

TEST_F(Folding, UnfoldTouchingUnfoldsTheHeadersNextToTheRange) {
    ASSERT_TRUE(folding.toggle(0));
    const QTextBlock d = document.findBlockByNumber(1);
    EXPECT_FALSE(folding.unfoldTouching(d.position(), d.position() + 1)) << "on the next line";
    EXPECT_EQ(folding.foldCount(), 1);
    EXPECT_TRUE(folding.unfoldTouching(2, 2)) << "at the end of a:, where Delete joins d: to it";
    EXPECT_EQ(document.toPlainText(), whole);
}

} // namespace
} // namespace app::kit

namespace app::kit {
namespace {

// Moving, searching, selecting and saving leave a fold closed; anything that may type opens it.
TEST(CodeFoldingKeys, OnlyKeysThatLeaveTheTextKeepAFoldClosed) {
    const struct {
        int key;
        Qt::KeyboardModifiers modifiers;
        bool leaves;
    } cases[] = {
        {Qt::Key_Down, Qt::NoModifier, true},    {Qt::Key_End, Qt::ShiftModifier, true},
        {Qt::Key_Escape, Qt::NoModifier, true},  {Qt::Key_F, Qt::ControlModifier, true},
        {Qt::Key_S, Qt::ControlModifier, true},  {Qt::Key_A, Qt::ControlModifier, true},
        {Qt::Key_A, Qt::NoModifier, false},      {Qt::Key_Backspace, Qt::NoModifier, false},
        {Qt::Key_Return, Qt::NoModifier, false}, {Qt::Key_V, Qt::ControlModifier, false},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(CodeFolding::keyLeavesText(c.key, int(c.modifiers)), c.leaves)
            << c.key << " " << int(c.modifiers);
    }
}

} // namespace
} // namespace app::kit
