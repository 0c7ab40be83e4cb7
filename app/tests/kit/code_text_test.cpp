#include "kit/code_editor.h"
#include "kit/code_text.h"

#include <QSignalSpy>
#include <gtest/gtest.h>
#include <random>

namespace app::kit {
namespace {

// Every line as the text gives it, joined by line feeds.
QString joinedLines(const CodeText& text) {
    QStringList lines;
    for (int i = 0; i < text.lineCount(); ++i) {
        lines << text.line(i).toString();
    }
    return lines.join(u'\n');
}

// Where each line starts in a plain string.
std::vector<int> lineStartsOf(const QString& text) {
    std::vector<int> starts{0};
    for (qsizetype i = text.indexOf(u'\n'); i >= 0; i = text.indexOf(u'\n', i + 1)) {
        starts.push_back(int(i + 1));
    }
    return starts;
}

// The lines, positions and whole text agree with the same edits made on a plain string, for
// edits within a line, across lines, of many lines (kept as views) and at both ends.
TEST(CodeText, EditsAgreeWithTheSameEditsOnAPlainString) {
    QString many;
    for (int i = 0; i < 40; ++i) {
        many += QStringLiteral("pasted %1\n").arg(i);
    }
    struct Edit {
        int from;
        int to;
        QString text;
    };
    const Edit edits[] = {
        {0, 0, QStringLiteral("head\n")},
        {7, 9, QStringLiteral("X")},
        {3, 14, QString()},
        {5, 5, many},
        {0, 0, QStringLiteral("\n\n")},
        {20, 300, QStringLiteral("a\nb")},
        {-1, -1, QStringLiteral("\ntail")},
    };
    QString reference = QStringLiteral("a: 1\nb:\n  c: 🇭🇰 香港\n\nd: 4");
    CodeText text;
    text.setText(reference);
    for (const Edit& edit : edits) {
        const int from = edit.from < 0 ? text.length() : std::min(edit.from, text.length());
        const int to = edit.to < 0 ? text.length() : std::min(edit.to, text.length());
        reference.replace(from, to - from, edit.text);
        text.replace(from, to, edit.text);
        ASSERT_EQ(text.text(), reference) << edit.from;
        EXPECT_EQ(joinedLines(text), reference);
        EXPECT_EQ(text.length(), reference.size());
        const std::vector<int> starts = lineStartsOf(reference);
        ASSERT_EQ(text.lineCount(), int(starts.size()));
        for (int i = 0; i < text.lineCount(); ++i) {
            EXPECT_EQ(text.lineStart(i), starts[size_t(i)]) << i;
            EXPECT_EQ(text.lineAt(starts[size_t(i)]), i);
        }
        int longest = 0;
        for (const QString& line : reference.split(u'\n')) {
            longest = std::max(longest, int(line.size()));
        }
        EXPECT_EQ(text.longestLine(), longest);
        EXPECT_EQ(text.slice(2, 9), reference.mid(2, 7));
    }
    // Undone to the start and redone to the end, step by step.
    while (text.canUndo()) {
        text.undo();
    }
    EXPECT_EQ(text.text(), QStringLiteral("a: 1\nb:\n  c: 🇭🇰 香港\n\nd: 4"));
    while (text.canRedo()) {
        text.redo();
    }
    EXPECT_EQ(text.text(), reference);
}

// Random edits, many of them, against a plain string: no order of edits loses a character.
TEST(CodeText, RandomEditsKeepEveryCharacter) {
    std::mt19937 random(7);
    QString reference = QStringLiteral("x\ny\n");
    CodeText text;
    text.setText(reference);
    const QString pieces[] = {QStringLiteral("a"), QStringLiteral("\n"), QStringLiteral("bc\nd"),
                              QString(), QStringLiteral("\n\n\n")};
    for (int round = 0; round < 500; ++round) {
        const int length = int(reference.size());
        const int from = length == 0 ? 0 : int(random() % (length + 1));
        const int to = std::min(length, from + int(random() % 4));
        const QString& piece = pieces[random() % std::size(pieces)];
        reference.replace(from, to - from, piece);
        text.replace(from, to, piece);
        ASSERT_EQ(joinedLines(text), reference) << round;
    }
    while (text.canUndo()) {
        text.undo();
    }
    EXPECT_EQ(text.text(), QStringLiteral("x\ny\n"));
}

// A loaded text is the caller's string: no copy of it, its lines are views into it.
TEST(CodeText, ALoadedTextIsNotCopied) {
    QString loaded;
    for (int i = 0; i < 10000; ++i) {
        loaded += QStringLiteral("key%1: value %1\n").arg(i);
    }
    CodeText text;
    text.setText(loaded);
    EXPECT_TRUE(text.text().isSharedWith(loaded));
    EXPECT_EQ(text.lineText(500).constData(), loaded.constData() + text.lineStart(500));
    // An edit copies only its line.
    text.replace(text.lineStart(3), text.lineStart(3), QStringLiteral("#"));
    EXPECT_EQ(text.lineText(500).constData(), loaded.constData() + text.lineStart(500) - 1);
    EXPECT_EQ(text.line(3), QStringLiteral("#key3: value 3"));
}

// A line costs its start and its place in a kept string, no string object of its own: a loaded
// profile of many lines holds little beside its characters.
TEST(CodeText, ALineCostsAFewNumbers) {
    QString loaded;
    const int lines = 20000;
    for (int i = 0; i < lines; ++i) {
        loaded += QStringLiteral("- {name: n%1, port: %1}\n").arg(i);
    }
    CodeText text;
    text.setText(loaded);
    ASSERT_EQ(text.lineCount(), lines + 1);
    EXPECT_LE(text.indexBytes(), qsizetype(lines + 1) * 12 + 256);
    EXPECT_EQ(text.keptStrings(), 1);
}

// An edit keeps one string for the lines it made, and a string no line views into any more is let
// go: typing on a line and erasing lines keep no trail of old strings.
TEST(CodeText, EditsLetGoOfStringsNoLineViews) {
    QString loaded;
    for (int i = 0; i < 100; ++i) {
        loaded += QStringLiteral("key%1: value %1\n").arg(i);
    }
    CodeText text;
    text.setText(loaded);
    for (int i = 0; i < 500; ++i) {
        text.replace(text.lineEnd(3), text.lineEnd(3), QStringLiteral("x"), CodeEditMerge::Typing);
    }
    EXPECT_EQ(text.keptStrings(), 2) << "the loaded text and the typed line's";
    EXPECT_EQ(text.line(3), QStringLiteral("key3: value 3") + QString(500, u'x'));
    // A pasted block is one string for all its lines (with the rest of the line it went into);
    // erasing the block lets it go, and the rest of that line gets a string of its own.
    text.replace(0, 0, QStringLiteral("a\nb\nc\nd\n"));
    EXPECT_EQ(text.keptStrings(), 3);
    text.replace(0, text.lineStart(4), QString());
    EXPECT_EQ(text.keptStrings(), 3);
    EXPECT_EQ(text.line(0), QStringLiteral("key0: value 0"));
    text.replace(0, text.lineEnd(0), QString());
    EXPECT_EQ(text.keptStrings(), 2) << "an empty line keeps no string";
    // Replacing everything but the text's last line lets go of the loaded text, save that line.
    text.replace(0, text.lineStart(text.lineCount() - 1), QStringLiteral("z\n"));
    EXPECT_EQ(text.keptStrings(), 1);
    EXPECT_EQ(text.text(), QStringLiteral("z\n"));
    while (text.canUndo()) {
        text.undo();
    }
    EXPECT_EQ(text.text(), loaded);
}

TEST(CodeText, TypingAndErasingRunsUndoInOneStep) {
    CodeText text;
    text.setText(QStringLiteral("ab"));
    for (const QChar c : QStringLiteral("xyz")) {
        text.replace(text.length(), text.length(), QString(c), CodeEditMerge::Typing);
    }
    EXPECT_EQ(text.text(), QStringLiteral("abxyz"));
    // Two backspaces, then a Delete at the same place.
    text.replace(4, 5, QString(), CodeEditMerge::Erasing);
    text.replace(3, 4, QString(), CodeEditMerge::Erasing);
    text.replace(1, 2, QString(), CodeEditMerge::None);
    EXPECT_EQ(text.text(), QStringLiteral("ax"));
    EXPECT_EQ(text.undo(), 2) << "the cursor after the text brought back";
    EXPECT_EQ(text.text(), QStringLiteral("abx"));
    EXPECT_EQ(text.undo(), 5);
    EXPECT_EQ(text.text(), QStringLiteral("abxyz"));
    EXPECT_EQ(text.undo(), 2);
    EXPECT_EQ(text.text(), QStringLiteral("ab"));
    EXPECT_FALSE(text.canUndo());
    EXPECT_EQ(text.redo(), 5);
    // A new edit drops what was undone.
    text.replace(0, 0, QStringLiteral("!"));
    EXPECT_FALSE(text.canRedo());
    // A line break ends a typing run.
    text.closeStep();
    text.replace(text.length(), text.length(), QStringLiteral("q"), CodeEditMerge::Typing);
    text.replace(text.length(), text.length(), QStringLiteral("\n"), CodeEditMerge::Typing);
    text.undo();
    EXPECT_EQ(text.text(), QStringLiteral("!abxyzq"));
}

// What keeps state per line hears of an edit before the text's signal goes out.
TEST(CodeText, ObserversHearFirst) {
    struct Recorder final : CodeTextObserver {
        void codeTextReset() override { heard << QStringLiteral("reset"); }
        void codeTextChanged(const CodeTextChange& c) override {
            heard << QStringLiteral("change %1 %2 %3 %4")
                         .arg(c.firstLine)
                         .arg(c.removedLines)
                         .arg(c.addedLines)
                         .arg(c.lineDelta());
        }
        QStringList heard;
    } recorder;
    CodeText text;
    text.addObserver(&recorder);
    QObject::connect(&text, &CodeText::changed,
                     [&] { recorder.heard << QStringLiteral("signal"); });
    text.setText(QStringLiteral("a\nb\nc"));
    text.replace(1, 4, QStringLiteral("\nx\ny\nz"));
    text.removeObserver(&recorder);
    text.replace(0, 0, QStringLiteral("q"));
    EXPECT_EQ(recorder.heard,
              (QStringList{QStringLiteral("reset"), QStringLiteral("change 0 2 3 1"),
                           QStringLiteral("signal"), QStringLiteral("signal")}));
}

// A long text is searched on a worker: the answer comes later, and an edit meanwhile asks again.
TEST(CodeSearchMatches, ALongTextIsSearchedOffTheUIThread) {
    QString long_;
    for (int i = 0; i < 40000; ++i) {
        long_ += QStringLiteral("proxy-%1: node%1.example.com\n").arg(i);
    }
    CodeText text;
    text.setText(long_);
    CodeSearch search;
    search.setText(&text);
    QSignalSpy answers(&search, &CodeSearch::resultChanged);
    search.setPattern(QStringLiteral("NODE1"));
    search.setActive(true);
    EXPECT_TRUE(search.searching());
    EXPECT_EQ(search.count(), 0) << "no answer before the worker's";
    ASSERT_TRUE(answers.wait(20000));
    EXPECT_FALSE(search.searching());
    // node1, node10…node19, node100…node199, node1000…node1999, node10000…node19999
    EXPECT_EQ(search.count(), 1 + 10 + 100 + 1000 + 10000);
    EXPECT_EQ(search.matchStart(), int(long_.indexOf(u"node1.")));
    text.replace(0, 0, QStringLiteral("node1\n"));
    ASSERT_TRUE(answers.wait(20000));
    EXPECT_EQ(search.count(), 1 + 10 + 100 + 1000 + 10000 + 1);
}

} // namespace
} // namespace app::kit
