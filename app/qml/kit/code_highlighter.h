#pragma once

// The code editor's syntax colouring, in highlight.js's Atom One colours (Light or Dark, after the
// theme). A highlighter reads one line at a time, given the state the line before ended in (a
// YAML block scalar, a JavaScript block comment or template string running on), the way
// QSyntaxHighlighter's highlightBlock does; unlike QSyntaxHighlighter it keeps no colours:
// - the lines' end states are worked out from the top in slices of a few milliseconds, and after
//   an edit only until they agree with the old ones again;
// - a line's colours are read when the view draws it (formats()), from its text and the state of
//   the line before, so that only the lines on screen are ever coloured;
// - an edit works out the states of the lines in view at once, so that typing never shows a line
//   in its old colours.

#include "kit/code_text.h"

#include <QColor>
#include <QObject>
#include <QPointer>
#include <QTextCharFormat>
#include <QTextLayout>
#include <QTimer>
#include <optional>
#include <vector>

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

// The highlighter of a language over text (parented to the text).
CodeHighlighter* createCodeHighlighter(CodeLanguage language, CodeText* text,
                                       CodePalette palette = CodePalette::Light);

class CodeHighlighter : public QObject, public CodeTextObserver {
    Q_OBJECT

public:
    // Works out states from the next turn of the event loop on.
    explicit CodeHighlighter(CodeText* text);
    ~CodeHighlighter() override;

    void setPalette(CodePalette palette);
    CodePalette palette() const { return m_palette; }

    // The lines in view: count lines from first (0-based); their states are worked out first.
    // A count below 0 has no view (every line is wanted, as in tests).
    void setView(int first, int count);

    // The colours of a line, as ranges over its text; none while the state of the line before is
    // not known yet.
    std::optional<QList<QTextLayout::FormatRange>> formats(int line);

    // Whether state work is still waiting; settled() says when none is left.
    bool busy() const { return m_busy; }

signals:
    void busyChanged();
    void settled();
    // The colours of lines [first, last] changed (their states came to be known or changed, or
    // the palette did).
    void linesChanged(int first, int last);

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
    void codeTextReset() override;
    void codeTextChanged(const CodeTextChange& change) override;
    void schedule();
    void step();
    // The end state of line (whose previous line ended in previous), and its colours when ranges
    // is given.
    int scan(int line, int previous, QList<QTextLayout::FormatRange>* ranges);
    // Works out end states from the first unknown one up to (not including) line until, for at
    // most budgetMs milliseconds (< 0: no limit); true when done. Lines whose state changed widen
    // [m_changedFrom, m_changedTo].
    bool advanceStates(int until, int budgetMs);
    int viewEnd() const;
    void reportChanged();

    QPointer<CodeText> m_text;
    CodePalette m_palette = CodePalette::Light;
    QTimer m_timer;
    bool m_busy = false;
    int m_viewFirst = 0;
    int m_viewCount = -1;
    // The state each line ends in; -1 while not known.
    std::vector<int> m_states;
    // Lines [0, m_statesUpTo) have known end states. After an edit, the old end states of
    // [m_convergeFrom, m_convergeUntil) still hold once a recomputed one equals its old value.
    int m_statesUpTo = 0;
    int m_convergeFrom = -1;
    int m_convergeUntil = -1;
    // Lines whose end state changed since the last report (-1: none).
    int m_changedFrom = -1;
    int m_changedTo = -1;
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
    JavaScriptHighlighter(CodeText* text, bool json);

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
