/*
 * Tests the code editor below its view: colouring of YAML, JavaScript and JSON, search, the rules
 * for the selection menu and for import addresses, and imports into a document. For colouring, a
 * CodeText is filled, a highlighter is attached to it, settle() runs the event loop until the
 * queued work is done, and markup() turns the spans into a string to compare. After an edit the
 * lines in view can be read at once, whereas distant lines need another settle(). Imports go
 * through replaceable services and file dialogs that the fixture installs, so nothing is
 * downloaded.
 */
#include "common/base/errors.h"
#include "kit/code_editor.h"
#include "kit/editor_services.h"
#include "support/fake_file_dialogs.h"
#include "support/qt_text.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QFile>
#include <QTemporaryDir>
#include <QTextLayout>
#include <QTimer>
#include <gtest/gtest.h>

namespace app::kit {
namespace {

// Indexed by the integer that a span keeps under codeTokenProperty, so the order has to follow the
// values of CodeToken. A name out of place would still compile but show the wrong kind in the
// results of markup().
const char* const tokenNames[] = {"comment", "keyword", "string", "number", "literal",
                                  "attr",    "bullet",  "meta",   "type",   "built_in",
                                  "title",   "class",   "regexp", "subst",  "variable"};

// The text as "[kind:text]" spans, lines joined by "\n"; a line whose colours are not known yet
// shows as "?".
std::string markup(const CodeText& text, CodeHighlighter& highlighter, int first = 0,
                   int last = -1) {
    QStringList lines;
    // A negative last means up to the final line. A text that ends in a newline has an empty line
    // there, so its markup ends in a newline too.
    if (last < 0) {
        last = text.lineCount() - 1;
    }
    for (int i = first; i <= last; ++i) {
        const QString line = text.line(i).toString();
        // An empty optional is not the same as an empty list: a known line without spans is shown
        // as its plain text.
        const auto known = highlighter.formats(i);
        if (!known) {
            lines << QStringLiteral("?");
            continue;
        }
        // A copy, because the spans are sorted by their start here; the loop below goes through
        // the line once from left to right and depends on that order.
        auto formats = *known;
        std::sort(formats.begin(), formats.end(),
                  [](const auto& a, const auto& b) { return a.start < b.start; });
        QString out;
        // First character not written yet. For "a: 1" with spans at 0 and 3, each one long, the
        // first span gives "[attr:a]", the gap from 1 to 3 gives ": " and the second span gives
        // "[number:1]". Spans must not overlap, or text would appear twice.
        int at = 0;
        for (const QTextLayout::FormatRange& range : formats) {
            const int kind = range.format.property(codeTokenProperty).toInt();
            out += line.mid(at, range.start - at);
            out += QStringLiteral("[%1:%2]").arg(QLatin1String(tokenNames[kind]),
                                                 line.mid(range.start, range.length));
            at = range.start + range.length;
        }
        // The uncoloured rest of the line, or the whole line when there are no spans.
        out += line.mid(at);
        lines << out;
    }
    return lines.join(u'\n').toStdString();
}

// Runs the event loop until the highlighter has no queued work left.
void settle(CodeHighlighter& highlighter) {
    // With no work queued the loop below could wait for a signal that does not come, until the
    // time limit.
    if (!highlighter.busy()) {
        return;
    }
    QEventLoop loop;
    QObject::connect(&highlighter, &CodeHighlighter::settled, &loop, &QEventLoop::quit);
    // Ends the wait after 20 s, so that a highlighter that hangs fails the check below instead of
    // blocking the run. The loop is the context object, so a timer still pending goes with it.
    QTimer::singleShot(20000, &loop, &QEventLoop::quit);
    loop.exec();
    // ASSERT returns from settle() only; the calling test goes on to its own comparisons.
    ASSERT_FALSE(highlighter.busy());
}

struct HighlightCase {
    CodeLanguage language;
    const char* text;
    // In the notation of markup().
    const char* expected;
};

// The language is part of the row, so one test body serves both suites, and the JavaScript suite
// can hold a JSON row as well.
class CodeHighlighterSpans : public ::testing::TestWithParam<HighlightCase> {};

TEST_P(CodeHighlighterSpans, MarksTheKindsOfText) {
    const HighlightCase& c = GetParam();
    CodeText text;
    text.setText(QString::fromUtf8(c.text));
    CodeHighlighter* highlighter = createCodeHighlighter(c.language, &text);
    // The states are worked out from the next turn of the event loop on.
    settle(*highlighter);
    EXPECT_EQ(markup(text, *highlighter), c.expected);
}

// Plain values stay unmarked, such as rule in "mode: rule", while numbers, literals, quoted
// strings, anchors and tags get a kind. Position counts too: "-1" before a colon is a key and not
// a number, and a "-" after one is no bullet. Inside a block scalar the whole line is one string
// span, indentation included, even if it looks like a key, a list item or a comment; an empty line
// there has no span.
INSTANTIATE_TEST_SUITE_P(
    Yaml, CodeHighlighterSpans,
    ::testing::Values(
        HighlightCase{CodeLanguage::Yaml, "mixed-port: 7890", "[attr:mixed-port]: [number:7890]"},
        HighlightCase{CodeLanguage::Yaml, "allow-lan: true # on\nmode: rule",
                      "[attr:allow-lan]: [literal:true] [comment:# on]\n[attr:mode]: rule"},
        // A "#" inside a word and a ":" inside a URL are text.
        HighlightCase{CodeLanguage::Yaml, "url: http://a.example/x#y",
                      "[attr:url]: http://a.example/x#y"},
        HighlightCase{CodeLanguage::Yaml, "proxies:\n  - name: \"HK 01\"\n    port: 0x1F",
                      "[attr:proxies]:\n  [bullet:-] [attr:name]: [string:\"HK 01\"]\n"
                      "    [attr:port]: [number:0x1F]"},
        HighlightCase{CodeLanguage::Yaml, "'it''s': ~\n\"k\\\"q\": null",
                      "[attr:'it''s']: [literal:~]\n[attr:\"k\\\"q\"]: [literal:null]"},
        HighlightCase{CodeLanguage::Yaml, "---\nbase: &b {a: 1, b: [x, 2.5]}\nuse: *b\n...",
                      "[meta:---]\n[attr:base]: [meta:&b] {[attr:a]: [number:1], [attr:b]: [x, "
                      "[number:2.5]]}\n[attr:use]: [meta:*b]\n[meta:...]"},
        HighlightCase{CodeLanguage::Yaml, "%YAML 1.2\nv: !!str 12",
                      "[meta:%YAML 1.2]\n[attr:v]: "
                      "[type:!!str] [number:12]"},
        // A block scalar runs while lines are indented deeper than its key, blank ones too.
        HighlightCase{CodeLanguage::Yaml,
                      "script: |\n  a: 1\n\n  # not a comment\nnext: >-\n  x\n  - y\nlast: 1",
                      "[attr:script]: [string:|]\n[string:  a: 1]\n\n[string:  # not a "
                      "comment]\n[attr:next]: [string:>-]\n[string:  x]\n[string:  - y]\n"
                      "[attr:last]: [number:1]"},
        HighlightCase{CodeLanguage::Yaml, "list:\n  - |\n    text\n  - b: .inf",
                      "[attr:list]:\n  [bullet:-] [string:|]\n[string:    text]\n  [bullet:-] "
                      "[attr:b]: [number:.inf]"},
        // Not a block scalar: the indicator is followed by text.
        HighlightCase{CodeLanguage::Yaml, "a: |x\nb: 1", "[attr:a]: |x\n[attr:b]: [number:1]"},
        HighlightCase{CodeLanguage::Yaml, "rules:\n  - DOMAIN-SUFFIX,example.com,DIRECT",
                      "[attr:rules]:\n  [bullet:-] DOMAIN-SUFFIX,example.com,DIRECT"},
        HighlightCase{CodeLanguage::Yaml, "# only\n  \n-1: -",
                      "[comment:# only]\n  \n[attr:-1]: "
                      "-"}));

// A slash starts a regular expression after "=" but divides after a name. In the template row the
// braces are counted: the "}" that closes {y: 1} does not end the substitution, the next one does,
// and the string then goes on over the line break. In JSON a string before a colon is a key, even
// with a space between them, and other strings are values.
INSTANTIATE_TEST_SUITE_P(
    JavaScript, CodeHighlighterSpans,
    ::testing::Values(
        HighlightCase{CodeLanguage::JavaScript, "const main = (config) => {",
                      "[keyword:const] main = (config) => {"},
        HighlightCase{
            CodeLanguage::JavaScript, "function main(config) { return null; }",
            "[keyword:function] [title:main](config) { [keyword:return] [literal:null]; }"},
        HighlightCase{CodeLanguage::JavaScript, "let n = 0x1f + 1_000n + .5e-3; // sum",
                      "[keyword:let] n = [number:0x1f] + [number:1_000n] + [number:.5e-3]; "
                      "[comment:// sum]"},
        HighlightCase{CodeLanguage::JavaScript, "s = 'a\\'b' + \"c\"",
                      "s = [string:'a\\'b'] + [string:\"c\"]"},
        HighlightCase{CodeLanguage::JavaScript, "console.log(this.rules.length)",
                      "[built_in:console].[title:log]([variable:this].rules.length)"},
        HighlightCase{CodeLanguage::JavaScript, "x = a / b / c; r = /a\\/[/]b/gi.test(x)",
                      "x = a / b / c; r = [regexp:/a\\/[/]b/gi].[title:test](x)"},
        HighlightCase{CodeLanguage::JavaScript, "class Rule extends Base {}",
                      "[keyword:class] [class:Rule] [keyword:extends] [class:Base] {}"},
        // Block comments and template strings run over lines; a substitution is code.
        HighlightCase{CodeLanguage::JavaScript, "a /* one\ntwo */ b",
                      "a [comment:/* one]\n[comment:two */] b"},
        HighlightCase{
            CodeLanguage::JavaScript, "t = `a ${x + {y: 1}.y} b\nc ${\nname\n} d`; e",
            "t = [string:`a ][subst:${x] + {[subst:y]: [number:1]}.[subst:y}][string: b]\n"
            "[string:c ][subst:${]\n[subst:name]\n[subst:}][string: d`]; e"},
        HighlightCase{CodeLanguage::Json, "{\"a\": [1, true, \"s\"], \"b\" : null}",
                      "{[attr:\"a\"]: [[number:1], [literal:true], [string:\"s\"]], [attr:\"b\"] : "
                      "[literal:null]}"}));

TEST(CodeHighlighter, EditsRecolourTheLinesAfterThemWhoseStateChanged) {
    struct Edit {
        CodeLanguage language;
        const char* before;
        // Offset in the old text where the new text goes in; nothing is removed.
        int position;
        const char* inserted;
        const char* after;
    };
    // In the first row offset 3 is the end of "a: ", so the line becomes "a: |". In the last row
    // the backquote on the first line opens a template that runs over the lines below; the
    // inserted one pairs with it, and those lines turn back into code.
    const Edit edits[] = {
        // Opening a block scalar turns the deeper lines into text; the next key stays a key.
        {CodeLanguage::Yaml, "a: \n  b: 1\nc: 2", 3, "|",
         "[attr:a]: [string:|]\n[string:  b: 1]\n[attr:c]: [number:2]"},
        {CodeLanguage::JavaScript, "a\nb\nc", 0, "/*", "[comment:/*a]\n[comment:b]\n[comment:c]"},
        {CodeLanguage::JavaScript, "x `\ny\nz", 0, "`", "[string:`x `]\ny\nz"},
    };
    for (const Edit& edit : edits) {
        CodeText text;
        text.setText(QString::fromUtf8(edit.before));
        CodeHighlighter* highlighter = createCodeHighlighter(edit.language, &text);
        settle(*highlighter);
        // Kept so that undo can be checked against the colours from before the edit and not just
        // against the text.
        const std::string original = markup(text, *highlighter);
        // At once, without waiting for the event loop.
        text.replace(edit.position, edit.position, QString::fromUtf8(edit.inserted));
        EXPECT_EQ(markup(text, *highlighter), edit.after) << edit.before;
        text.undo();
        EXPECT_EQ(markup(text, *highlighter), original) << edit.before;
    }
}

TEST(CodeHighlighter, UsesAtomOneLightColours) {
    // Without a palette argument the light colours are returned.
    EXPECT_EQ(codeTokenColor(CodeToken::Keyword), QColor(0xa6, 0x26, 0xa4));
    EXPECT_EQ(codeTokenColor(CodeToken::String), QColor(0x50, 0xa1, 0x4f));
    EXPECT_EQ(codeTokenColor(CodeToken::Attribute), QColor(0x98, 0x68, 0x01));
    EXPECT_EQ(codeTokenColor(CodeToken::Literal), QColor(0x01, 0x84, 0xbb));
    EXPECT_EQ(codeTokenColor(CodeToken::BuiltIn), QColor(0xc1, 0x84, 0x01));
    EXPECT_EQ(codeTokenColor(CodeToken::Substitution), QColor(0xe4, 0x56, 0x49));
    EXPECT_TRUE(codeTokenFormat(CodeToken::Comment).fontItalic());
    EXPECT_FALSE(codeTokenFormat(CodeToken::String).fontItalic());
    // The background is a packed colour value, so it is converted before the comparison.
    EXPECT_EQ(QColor::fromRgba(codeBackground), QColor(0xfa, 0xfa, 0xfa));
}

TEST(CodeHighlighter, TheDarkThemeRecoloursTheSameSpansInAtomOneDark) {
    EXPECT_EQ(codeTokenColor(CodeToken::Keyword, CodePalette::Dark), QColor(0xc6, 0x78, 0xdd));
    EXPECT_EQ(codeTokenColor(CodeToken::String, CodePalette::Dark), QColor(0x98, 0xc3, 0x79));
    EXPECT_EQ(codeTokenColor(CodeToken::Literal, CodePalette::Dark), QColor(0x56, 0xb6, 0xc2));
    EXPECT_TRUE(codeTokenFormat(CodeToken::Comment, CodePalette::Dark).fontItalic());

    CodeText text;
    text.setText(QStringLiteral("key: \"value\" # note\n"));
    CodeDocument code;
    code.setText(&text);
    code.setLanguage(QStringLiteral("yaml"));
    // Ranges reported by linesChanged as first and last line, both included.
    std::vector<std::pair<int, int>> recoloured;
    QObject::connect(code.highlighter(), &CodeHighlighter::linesChanged,
                     [&](int first, int last) { recoloured.emplace_back(first, last); });
    // The states are worked out from the next turn of the event loop on.
    const auto settleCode = [&] {
        if (!code.colouring()) {
            return;
        }
        QEventLoop loop;
        // The signal tells only that the state changed, so the slot looks at the state before it
        // ends the loop.
        QObject::connect(&code, &CodeDocument::colouringChanged, &loop, [&] {
            if (!code.colouring()) {
                loop.quit();
            }
        });
        // After the limit the loop just ends; the comparison of the spans below then fails, since
        // lines without known colours read as "?".
        QTimer::singleShot(20000, &loop, &QEventLoop::quit);
        loop.exec();
    };
    settleCode();
    const std::string spans = markup(text, *code.highlighter());
    ASSERT_EQ(spans, "[attr:key]: [string:\"value\"] [comment:# note]\n");
    const auto stringColour = [&] {
        const auto formats = code.highlighter()->formats(0);
        for (const auto& range : *formats) {
            if (range.format.property(codeTokenProperty).toInt() == int(CodeToken::String)) {
                return range.format.foreground().color();
            }
        }
        return QColor();
    };
    EXPECT_EQ(stringColour(), codeTokenColor(CodeToken::String));
    // Drops the reports of the first colouring, so that what is left comes from the change of
    // theme alone.
    recoloured.clear();
    code.setDark(true);
    // The text ends in a newline and so has two lines, 0 and 1. One report covers both, and it has
    // arrived before the event loop runs again.
    EXPECT_EQ((recoloured), (std::vector<std::pair<int, int>>{{0, 1}})) << "every line, at once";
    // Kinds and positions stay as they were; only the colours differ.
    EXPECT_EQ(markup(text, *code.highlighter()), spans);
    EXPECT_EQ(stringColour(), codeTokenColor(CodeToken::String, CodePalette::Dark));
    code.setDark(false);
    EXPECT_EQ(stringColour(), codeTokenColor(CodeToken::String));
}

// A long YAML text: a block scalar of three lines after every hundred key lines.
QString longYaml(int lines) {
    QString text;
    for (int i = 0; i < lines; ++i) {
        text += i % 100 == 0 ? QStringLiteral("script: |\n  a: 1\n  b: 2\n")
                             : QStringLiteral("key%1: %1\n").arg(i);
    }
    return text;
}

// A highlighter on a long text, as the view uses it.
class CodeStates : public ::testing::Test {
protected:
    void SetUp() override {
        text.setText(longYaml(3000));
        highlighter = createCodeHighlighter(CodeLanguage::Yaml, &text);
        // Connected before the event loop has run, so the reports of the first colouring are
        // recorded too.
        QObject::connect(highlighter, &CodeHighlighter::linesChanged,
                         [this](int first, int last) { changed.emplace_back(first, last); });
    }

    CodeText text;
    CodeHighlighter* highlighter = nullptr;
    std::vector<std::pair<int, int>> changed;
};

TEST_F(CodeStates, TheStatesAreWorkedOutInSlicesFromTheTop) {
    // Whether a line near the end is a key or the text of a block scalar depends on the lines
    // above it, so the work starts at the top although the view is far below.
    highlighter->setView(2950, 40);
    EXPECT_EQ(markup(text, *highlighter, 2958, 2958), "?") << "nothing before the event loop";
    settle(*highlighter);
    EXPECT_GT(changed.size(), size_t(0));
    // The block scalar of entry 1000 is far outside the view, yet its colours are known once all
    // work has settled.
    EXPECT_EQ(markup(text, *highlighter, 1020, 1023),
              "[attr:script]: [string:|]\n[string:  a: 1]\n"
              "[string:  b: 2]\n[attr:key1001]: [number:1001]");
    EXPECT_EQ(markup(text, *highlighter, 2958, 2960),
              "[attr:script]: [string:|]\n[string:  a: 1]\n[string:  b: 2]");
}

TEST_F(CodeStates, AnEditReportsOnlyTheLinesWhoseColoursChanged) {
    highlighter->setView(0, 40);
    settle(*highlighter);
    // Line 3 ("key1: 1") becomes the key of a block scalar holding a new line; the lines in view
    // follow the edit at once, and the state comes back to the old one right after them.
    changed.clear();
    const int end = text.lineEnd(3);
    text.replace(end - 1, end, QStringLiteral("|\n  x: 1"));
    EXPECT_EQ(markup(text, *highlighter, 3, 5),
              "[attr:key1]: [string:|]\n[string:  x: 1]\n[attr:key2]: [number:2]");
    // One report for the edited line, the new one and the one after it; a greater last line would
    // mean that unchanged lines are reported as well.
    EXPECT_EQ(changed, (std::vector<std::pair<int, int>>{{3, 5}}));
    EXPECT_FALSE(highlighter->busy()) << "the old states below hold";

    // A block comment opened at the top turns every line below into comment, seen as the view
    // moves there.
    CodeHighlighter* script = createCodeHighlighter(CodeLanguage::JavaScript, &text);
    // Gone before the edits below, so that only the new highlighter follows them. The fixture's
    // pointer is dangling from here on and must not be used again in this test.
    delete highlighter;
    script->setView(0, 40);
    settle(*script);
    text.replace(0, 0, QStringLiteral("/*"));
    EXPECT_TRUE(markup(text, *script, 40, 40).starts_with("[comment:"));
    script->setView(2500, 40);
    settle(*script);
    EXPECT_EQ(markup(text, *script, 2500, 2500),
              "[comment:" + text.line(2500).toString().toStdString() + "]");
    // Taking the two characters out again has to reach the distant view as well.
    text.replace(0, 2, QString());
    settle(*script);
    EXPECT_FALSE(markup(text, *script, 2500, 2500).starts_with("[comment:"));
}

TEST(CodeSearchMatches, CountsByCaseAndExpression) {
    struct Case {
        const char* text;
        const char* pattern;
        bool caseSensitive;
        bool regex;
        int count;
    };
    // Matches do not overlap, so "aa" is found twice in "aaaa". "^" stands for the start of the
    // whole text and not of each line, hence one match in "Rule\nrule". Empty matches, as from
    // "x*", an invalid expression and an empty pattern all count 0, while "(" as plain text is
    // found.
    const Case cases[] = {
        {"Proxy proxy PROXY", "proxy", false, false, 3},
        {"Proxy proxy PROXY", "proxy", true, false, 1},
        {"aaaa", "aa", false, false, 2},
        {"a1 b22 c333", "\\d+", false, true, 3},
        {"Rule rule", "^r", false, true, 1},
        {"Rule\nrule", "^r", false, true, 1},
        {"abc", "x*", false, true, 0},
        {"abc", "(", false, true, 0},
        {"a(b", "(", false, false, 1},
        {"abc", "", false, false, 0},
    };
    for (const Case& c : cases) {
        const auto matches = findCodeMatches(
            QString::fromUtf8(c.text), QString::fromUtf8(c.pattern), c.caseSensitive, c.regex);
        EXPECT_EQ(int(matches.size()), c.count) << c.text << " / " << c.pattern;
    }
}

TEST(CodeSearchMatches, CountsTheCurrentOneAndWrapsBothWays) {
    CodeText text;
    text.setText(QStringLiteral("one two one\nthree one"));
    CodeSearch search;
    search.setText(&text);
    search.setPattern(QStringLiteral("one"));
    EXPECT_EQ(search.count(), 0) << "no search outside find mode";
    search.setActive(true);
    // The counter text starts at 1 and current() at 0, so "1/3" is current 0 and "3/3" is current
    // 2.
    EXPECT_EQ(EditorTools::counterText(search.current(), search.count()), QStringLiteral("1/3"));
    search.next();
    search.next();
    EXPECT_EQ(EditorTools::counterText(search.current(), search.count()), QStringLiteral("3/3"));
    // The matches start at 0, 8 and 18; the newline after the second one counts as one character.
    EXPECT_EQ(search.matchStart(), 18);
    search.next();
    EXPECT_EQ(EditorTools::counterText(search.current(), search.count()), QStringLiteral("1/3"));
    search.previous();
    EXPECT_EQ(search.current(), 2);
    // Takes the first match from offset 5 on, which is the one at 8.
    search.search(5);
    EXPECT_EQ(search.current(), 1);

    // An edit searches again at the next turn and keeps the place.
    text.replace(0, 0, QStringLiteral("one "));
    // With four characters put in front, the matches start at 0, 4, 12 and 22. The current one was
    // at 8 and is followed to 12, although a new match now stands before it and shifts its index.
    QCoreApplication::processEvents();
    EXPECT_EQ(search.count(), 4);
    EXPECT_EQ(search.matchStart(), 12);

    search.setPattern(QStringLiteral("none"));
    EXPECT_FALSE(search.hasResult());
    // Only the two numbers are passed in: "none" is the wording for no match and not the pattern
    // above.
    EXPECT_EQ(EditorTools::counterText(search.current(), search.count()), QStringLiteral("none"));
}

TEST(EditorRules, SelectionMenuItems) {
    struct Case {
        int start;
        int end;
        bool readOnly;
        // Joined by commas in menu order; empty when there is nothing to offer.
        const char* items;
    };
    // Text of 10 characters.
    const Case cases[] = {
        {3, 3, false, "paste"},
        {3, 3, true, ""},
        {0, 10, false, "copy,paste,cut"},
        {0, 10, true, "copy"},
        {2, 5, false, "copy,paste,cut,selectAll"},
        {2, 5, true, "copy,selectAll"},
    };
    // An empty selection offers no copy or cut, and a read-only text neither paste nor cut. The
    // item selectAll appears only while a part is selected, as 2 to 5; 0 to 10 already covers the
    // text.
    for (const Case& c : cases) {
        EXPECT_EQ(EditorTools::menuItems(c.start, c.end, 10, c.readOnly).join(u','),
                  QString::fromUtf8(c.items))
            << c.start << "-" << c.end << " " << c.readOnly;
    }
}

TEST(EditorRules, ImportAddressCheck) {
    // Address and expected message, where an empty message means that the address is accepted. The
    // last row has a scheme but no host.
    const std::pair<const char*, const char*> cases[] = {
        {"", "Value cannot be empty"},
        {"https://sub.example.com/a.yaml", ""},
        {"http://127.0.0.1:8080/x", ""},
        // Downloads speak http and https only.
        {"ftp://files.example.com/a.yaml", "Value must be a url"},
        {"sub.example.com/a.yaml", "Value must be a url"},
        {"https://", "Value must be a url"},
    };
    for (const auto& [text, error] : cases) {
        EXPECT_EQ(EditorTools::urlError(QString::fromUtf8(text)), QString::fromUtf8(error)) << text;
    }
}

// Downloads that fail for an address with "fail" in it, and the notices shown.
class RecordingEditorServices final : public EditorServices {
public:
    // A coroutine because of the co_return, so the exception does not leave the call itself but
    // reaches whoever awaits the task. The address is noted first, so failed downloads are in
    // fetched too.
    QCoro::Task<QString> fetchText(QString url) override {
        fetched << url;
        if (url.contains(u"fail")) {
            throw StateError(QStringLiteral("Network exception"));
        }
        co_return QStringLiteral("new: 2");
    }
    void notify(QString text) override { notices << text; }

    QStringList fetched;
    QStringList notices;
};

// An editor document with recording services.
class EditorImports : public ::testing::Test {
protected:
    void SetUp() override {
        text.setText(QStringLiteral("old: 1"));
        code.setLanguage(QStringLiteral("yaml"));
        code.setText(&text);
        // The first colouring waits for the event loop.
        QCoreApplication::processEvents();
        setEditorServices(services);
    }
    // The installed services outlive a single test, so they are taken out again; otherwise a later
    // test would still report to this fixture's object.
    void TearDown() override { setEditorServices(nullptr); }

    // Runs the event loop until the import ended.
    void settle() {
        QElapsedTimer timer;
        timer.start();
        // Runs one turn of the event loop even if no import is under way, so that events already
        // queued are handled. After 5 s the loop gives up and the check below fails.
        do {
            QCoreApplication::processEvents();
        } while (code.importing() && timer.elapsed() < 5000);
        ASSERT_FALSE(code.importing());
    }

    CodeText text;
    CodeDocument code;
    std::shared_ptr<RecordingEditorServices> services = std::make_shared<RecordingEditorServices>();
    test::InstalledFileDialogs dialogs;
    // This reference and the two after it are bound through services and dialogs. Members are
    // initialised in the order of their declaration, so these must stay below those two.
    const QStringList& notices = services->notices;
    const QStringList& fetched = services->fetched;
    // The path that the installed dialog hands back; empty plays a dialog that was cancelled.
    std::optional<QString>& picked = dialogs->picked;
};

TEST_F(EditorImports, AnImportReplacesTheTextAsOneUndoableEdit) {
    code.importUrl(QStringLiteral("https://sub.example.com/a.yaml"));
    settle();
    EXPECT_EQ(text.text(), QStringLiteral("new: 2"));
    EXPECT_EQ(markup(text, *code.highlighter()), "[attr:new]: [number:2]");
    // A single undo has to bring back the whole old text, so the import must not be recorded as a
    // removal and a separate insertion.
    text.undo();
    EXPECT_EQ(text.text(), QStringLiteral("old: 1"));
    EXPECT_TRUE(notices.isEmpty());
}

TEST_F(EditorImports, FailuresAreNoticesAndKeepTheText) {
    QTemporaryDir dir;
    const QString big = dir.filePath(QStringLiteral("big.yaml"));
    const QString latin1 = dir.filePath(QStringLiteral("latin1.yaml"));
    {
        // The scope closes both files, which flushes what was written before the imports read it.
        QFile file(big);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        // One byte over the limit; resizing gives the size without writing any contents.
        ASSERT_TRUE(file.resize(editorImportMaxBytes + 1));
        QFile other(latin1);
        ASSERT_TRUE(other.open(QIODevice::WriteOnly));
        // The byte 0xE9 is a letter in Latin-1, but in UTF-8 it announces a sequence of three
        // bytes, and the colon after it cannot continue one.
        other.write("caf\xe9: 1");
    }
    // Each import is settled before the next one starts, so the notices come in the order of the
    // calls and can be checked by index.
    code.importUrl(QStringLiteral("https://fail.example.com/a.yaml"));
    settle();
    code.importUrl(QStringLiteral("ftp://files.example.com/a.yaml"));
    settle();
    picked = big;
    code.importFile();
    settle();
    picked = latin1;
    code.importFile();
    settle();
    picked = dir.filePath(QStringLiteral("missing.yaml"));
    code.importFile();
    settle();
    // A cancelled dialog is no failure: six imports are tried, but five notices are expected.
    picked.reset();
    code.importFile();
    settle();

    EXPECT_EQ(text.text(), QStringLiteral("old: 1"));
    // A failed import must not even leave an edit behind that restores the same text.
    EXPECT_FALSE(text.canUndo());
    EXPECT_EQ(fetched, QStringList{QStringLiteral("https://fail.example.com/a.yaml")})
        << "a refused address is not fetched";
    // ASSERT, because the checks below index the list and would read past its end if a notice were
    // missing.
    ASSERT_EQ(notices.size(), 5) << notices.join(u'|').toStdString();
    EXPECT_EQ(notices[0], QStringLiteral("Network exception"));
    EXPECT_EQ(notices[1], QStringLiteral("Value must be a url"));
    EXPECT_TRUE(notices[2].contains(u"too large")) << notices[2].toStdString();
    EXPECT_EQ(notices[3], QStringLiteral("The file is not UTF-8 text"));
    EXPECT_TRUE(notices[4].contains(u"missing.yaml")) << notices[4].toStdString();
}

} // namespace
} // namespace app::kit
