#pragma once

// The code editor's syntax colouring, in highlight.js's Atom One colours (Light or Dark, after the
// theme). A highlighter reads one line at a time, given the state the line before ended in (a
// YAML block scalar, a JavaScript block comment or template string running on), the way
// QSyntaxHighlighter's highlightBlock does; unlike QSyntaxHighlighter it never colours the whole
// text at once. A format change of a line makes Qt's document layout place every later line
// again (tens of milliseconds on a 3 MB profile), so QSyntaxHighlighter's colouring of such a text
// held the UI thread for minutes. Here:
// - the lines' end states are worked out from the top in slices of a few milliseconds, without
//   touching formats;
// - only the lines in view (and half a view around them) are coloured, all of them in one format
//   change, when they come into view or their colours go stale;
// - an edit colours its own lines, and the following lines in view whose state changed, within the
//   edit's own layout pass, as QSyntaxHighlighter does; lines out of view only go stale.

#include <QColor>
#include <QElapsedTimer>
#include <QObject>
#include <QPointer>
#include <QTextCharFormat>
#include <QTextLayout>
#include <QTimer>
#include <vector>

class QTextBlock;
class QTextDocument;

namespace app::kit {

// The kinds of text that get a colour, after highlight.js's class names.
enum class CodeToken {
    Comment,
    Keyword,
    String,
    Number,
    Literal,
    Attribute,
    Bullet,
    Meta,
    Type,
    BuiltIn,
    Title,
    ClassTitle,
    Regexp,
    Substitution,
    Variable,
};

// Atom One Light under the light theme, Atom One Dark under the dark one.
enum class CodePalette { Light, Dark };

// The palette's colour of a kind; comments are also italic.
QColor codeTokenColor(CodeToken token, CodePalette palette = CodePalette::Light);
// The format the highlighters apply; it carries its kind under codeTokenProperty.
const QTextCharFormat& codeTokenFormat(CodeToken token, CodePalette palette = CodePalette::Light);
inline constexpr int codeTokenProperty = QTextFormat::UserProperty + 1;

// The editor's text and background colour of each palette.
inline constexpr QRgb codeForeground = 0xff383a42;
inline constexpr QRgb codeBackground = 0xfffafafa;
inline constexpr QRgb codeDarkForeground = 0xffabb2bf;
inline constexpr QRgb codeDarkBackground = 0xff282c34;

enum class CodeLanguage { Yaml, JavaScript, Json };

class CodeHighlighter;

// The highlighter of a language, on document (which owns it).
CodeHighlighter* createCodeHighlighter(CodeLanguage language, QTextDocument* document,
                                       CodePalette palette = CodePalette::Light);

class CodeHighlighter : public QObject {
    Q_OBJECT

public:
    // Colours document from the next turn of the event loop on; document owns it.
    explicit CodeHighlighter(QTextDocument* document);
    ~CodeHighlighter() override;

    // Colours the lines in view again in the other palette (the theme changed); the others when
    // they come into view.
    void setPalette(CodePalette palette);
    CodePalette palette() const { return m_palette; }

    // The lines in view: count lines from first (0-based); a count below 0 colours the whole text
    // (a document no one looks at through a view, as in tests).
    void setView(int first, int count);

    // Whether colouring or state work is still waiting; settled() says when none is left.
    bool busy() const { return m_busy; }

signals:
    void busyChanged();
    void settled();

protected:
    // Colours one line (without its line break); previousBlockState() is the state the line before
    // ended in (-1 at the top), setCurrentBlockState the one this line ends in (0 or above).
    virtual void highlightBlock(const QString& text) = 0;

    int previousBlockState() const { return m_previousState; }
    void setCurrentBlockState(int state) { m_currentState = state; }
    // False while only the end states are worked out: what a scalar is need not be found out.
    bool colouring() const { return m_tokens != nullptr; }
    void mark(qsizetype start, qsizetype length, CodeToken token);

private:
    void onContentsChange(int position, int removed, int added);
    void schedule(int delayMs = 0);
    void step();
    // The end state of block (whose previous block ended in previous), and its colours when
    // ranges is given.
    int scan(const QTextBlock& block, int previous, QList<QTextLayout::FormatRange>* ranges);
    // Works out end states from the first unknown one up to (not including) block number until,
    // for at most budgetMs milliseconds (< 0: no limit); true when done.
    bool advanceStates(int until, int budgetMs);
    // Colours the stale lines among block numbers [start, end) whose states are known (at most
    // kMaxBatchBlocks of them); the blocks given new formats.
    std::vector<QTextBlock> colourLines(int start, int end);
    int viewStart() const;
    int viewEnd() const;
    void markAllStale();

    QPointer<QTextDocument> m_document;
    CodePalette m_palette = CodePalette::Light;
    QTimer m_timer;
    QElapsedTimer m_clock;
    bool m_busy = false;
    int m_viewFirst = 0;
    int m_viewCount = -1;
    int m_blockCount = 0;
    // Blocks [0, m_statesUpTo) have known end states. After an edit, the old end states of
    // [m_convergeFrom, m_convergeUntil) still hold once a recomputed one equals its old value.
    int m_statesUpTo = 0;
    int m_convergeFrom = -1;
    int m_convergeUntil = -1;
    qint64 m_lastBatch = -1;
    // While a line is read.
    int m_previousState = -1;
    int m_currentState = 0;
    std::vector<signed char>* m_tokens = nullptr;
};

class YamlHighlighter : public CodeHighlighter {
public:
    using CodeHighlighter::CodeHighlighter;

protected:
    void highlightBlock(const QString& text) override;

private:
    // From i, one scalar, key or flow token of the line; returns where the next one starts.
    qsizetype scanToken(const QString& text, qsizetype i, int& flowDepth, bool& valueStart,
                        int& nodeIndent);
};

class JavaScriptHighlighter : public CodeHighlighter {
public:
    // json: strings before a colon are keys, and there are no keywords.
    JavaScriptHighlighter(QTextDocument* document, bool json);

protected:
    void highlightBlock(const QString& text) override;

private:
    // From i, the rest of a template string's text, up to its end or a ${.
    qsizetype scanTemplate(const QString& text, qsizetype i, int& state);
    // From i, one token of code; returns where the next one starts.
    qsizetype scanCode(const QString& text, qsizetype i, int& state);

    enum TitleKind { TitleNone, TitleFunction, TitleClass };

    bool m_json = false;
    // The name after "function" is a function's, after "class" or "extends" a class's.
    TitleKind m_titleNext = TitleNone;
    // Whether a "/" here starts a regular expression (after an operator or a keyword) rather than
    // dividing (after a value).
    bool m_regexAllowed = true;
};

} // namespace app::kit
