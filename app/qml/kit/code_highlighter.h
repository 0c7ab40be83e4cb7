#pragma once

// The code editor's syntax colouring: one QSyntaxHighlighter per language on the editor's text
// document, in highlight.js's Atom One colours (Light or Dark, after the theme). A line that opens
// a construct running on (a YAML block scalar, a JavaScript block comment or template string) says
// so in its block state, so that only the lines after an edit whose state changed are coloured
// again.

#include <QColor>
#include <QSyntaxHighlighter>
#include <QTextCharFormat>
#include <memory>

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

// The highlighter of a language, on document (which owns it).
QSyntaxHighlighter* createCodeHighlighter(CodeLanguage language, QTextDocument* document,
                                          CodePalette palette = CodePalette::Light);

class CodeHighlighter : public QSyntaxHighlighter {
public:
    using QSyntaxHighlighter::QSyntaxHighlighter;

    // Colours the whole text again in the other palette (the theme changed).
    void setPalette(CodePalette palette);
    CodePalette palette() const { return m_palette; }

protected:
    void mark(qsizetype start, qsizetype length, CodeToken token) {
        if (length > 0) {
            setFormat(int(start), int(length), codeTokenFormat(token, m_palette));
        }
    }

private:
    CodePalette m_palette = CodePalette::Light;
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
