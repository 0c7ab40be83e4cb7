/*
 * Colours JavaScript or, in JSON mode, JSON one line at a time. highlightBlock takes over the
 * state in which the previous line ended and loops until the line is used up: it handles comment
 * text itself, hands template text to scanTemplate and lets scanCode take one token at a time.
 * Both scanners return the index to go on from and may switch the state through their reference
 * parameter; the final state is stored for the next line. m_regexAllowed and m_titleNext pass
 * hints from one token to the next within a line only.
 */
#include "kit/code_highlighter.h"

#include <QSet>

namespace app::kit {

namespace {

// Block states: a line ends in code, inside a block comment, inside a template string's text, or
// inside one of its ${…} substitutions (jsSubstitutionState + the open braces within it).
constexpr int jsCodeState = 0;
constexpr int jsCommentState = 1;
constexpr int jsTemplateState = 2;
// Must stay the largest state, because every value from here up counts as a substitution. In `${
// {a: 1} }` the state goes from 16 to 17 at the inner "{", back to 16 at its "}", and the last "}"
// then returns to the template.
constexpr int jsSubstitutionState = 16;

const QSet<QStringView>& jsKeywords() {
    // The views point into string literals, which live as long as the program, so the set can keep
    // them without copying.
    static const QSet<QStringView> words{
        u"as",    u"in",     u"of",       u"if",         u"for",    u"while",  u"finally",
        u"var",   u"new",    u"function", u"do",         u"return", u"void",   u"else",
        u"break", u"catch",  u"with",     u"instanceof", u"throw",  u"case",   u"default",
        u"try",   u"switch", u"continue", u"typeof",     u"delete", u"let",    u"yield",
        u"const", u"class",  u"debugger", u"async",      u"await",  u"static", u"import",
        u"from",  u"export", u"extends",  u"get",        u"set"};
    return words;
}

const QSet<QStringView>& jsLiterals() {
    static const QSet<QStringView> words{u"true",      u"false", u"null",
                                         u"undefined", u"NaN",   u"Infinity"};
    return words;
}

const QSet<QStringView>& jsBuiltIns() {
    static const QSet<QStringView> words{u"Object",
                                         u"Function",
                                         u"Boolean",
                                         u"Symbol",
                                         u"Math",
                                         u"Date",
                                         u"Number",
                                         u"BigInt",
                                         u"String",
                                         u"RegExp",
                                         u"Array",
                                         u"Map",
                                         u"Set",
                                         u"WeakMap",
                                         u"WeakSet",
                                         u"Promise",
                                         u"JSON",
                                         u"Proxy",
                                         u"Reflect",
                                         u"Intl",
                                         u"Error",
                                         u"TypeError",
                                         u"RangeError",
                                         u"SyntaxError",
                                         u"EvalError",
                                         u"URIError",
                                         u"ReferenceError",
                                         u"ArrayBuffer",
                                         u"Uint8Array",
                                         u"Int32Array",
                                         u"Float64Array",
                                         u"DataView",
                                         u"setTimeout",
                                         u"setInterval",
                                         u"clearTimeout",
                                         u"clearInterval",
                                         u"require",
                                         u"exports",
                                         u"eval",
                                         u"isFinite",
                                         u"isNaN",
                                         u"parseFloat",
                                         u"parseInt",
                                         u"decodeURI",
                                         u"encodeURI",
                                         u"decodeURIComponent",
                                         u"encodeURIComponent",
                                         u"arguments",
                                         u"console",
                                         u"window",
                                         u"document",
                                         u"module",
                                         u"global",
                                         u"globalThis"};
    return words;
}

bool isIdentifierStart(QChar c) {
    return c.isLetter() || c == u'_' || c == u'$';
}

bool isIdentifierPart(QChar c) {
    return c.isLetterOrNumber() || c == u'_' || c == u'$';
}

qsizetype skipSpaces(const QString& text, qsizetype i) {
    while (i < text.size() && text[i].isSpace()) {
        ++i;
    }
    return i;
}

// The end of a number literal starting at i: decimal, hex, octal or binary, separators, an
// exponent and a BigInt suffix.
qsizetype numberEnd(const QString& text, qsizetype i) {
    // The caller guarantees a digit at i, or a "." with a digit after it, so text[j] can be read
    // without a bounds check.
    const qsizetype length = text.size();
    qsizetype j = i;
    if (text[j] == u'0' && j + 1 < length && QStringView(u"xXoObB").contains(text[j + 1])) {
        j += 2;
        // Takes any letter or digit rather than checking the base, which covers hex digits and the
        // BigInt suffix alike: "0xFFn" ends at 5.
        while (j < length && (text[j].isLetterOrNumber() || text[j] == u'_')) {
            ++j;
        }
        return j;
    }
    while (j < length && (text[j].isDigit() || text[j] == u'_')) {
        ++j;
    }
    // For ".5" the loop above consumes nothing and the number starts here.
    if (j < length && text[j] == u'.') {
        ++j;
        while (j < length && (text[j].isDigit() || text[j] == u'_')) {
            ++j;
        }
    }
    if (j < length && (text[j] == u'e' || text[j] == u'E')) {
        // Looks ahead with k so that the "e" is taken only when digits follow: "1e+5" ends at 4,
        // while "2em" ends at 1 and leaves "em" to be read as a name.
        qsizetype k = j + 1;
        if (k < length && (text[k] == u'+' || text[k] == u'-')) {
            ++k;
        }
        if (k < length && text[k].isDigit()) {
            j = k;
            while (j < length && text[j].isDigit()) {
                ++j;
            }
        }
    }
    if (j < length && text[j] == u'n') {
        ++j;
    }
    return j;
}

// The end of a regular expression literal whose "/" is at i, or -1 when the line does not close it.
qsizetype regexEnd(const QString& text, qsizetype i) {
    const qsizetype length = text.size();
    bool inClass = false;
    for (qsizetype j = i + 1; j < length; ++j) {
        const QChar c = text[j];
        if (c == u'\\') {
            // Steps onto the escaped character, and the loop's own increment then steps past it,
            // so an escaped "/" or "[" has no effect.
            ++j;
        } else if (c == u'[') {
            inClass = true;
        } else if (c == u']') {
            // A "/" inside a character class does not close the literal: in "/[/]/g" the slash at
            // 2 is skipped, the one at 4 closes, and the flag moves the end to 6.
            inClass = false;
        } else if (c == u'/' && !inClass) {
            ++j;
            while (j < length && text[j].isLetter()) {
                ++j;
            }
            return j;
        }
    }
    return -1;
}

} // namespace

JavaScriptHighlighter::JavaScriptHighlighter(CodeText* text, bool json)
    : CodeHighlighter(text)
    , m_json(json) {}

void JavaScriptHighlighter::highlightBlock(const QString& text) {
    // The first line has no predecessor and reports -1, which is raised to the code state.
    int state = std::max(previousBlockState(), jsCodeState);
    m_regexAllowed = true;
    m_titleNext = TitleNone;
    const qsizetype length = text.size();
    qsizetype i = 0;
    // An empty line skips the loop, so the state it inherited passes on unchanged to the line
    // after it.
    while (i < length) {
        if (state == jsCommentState) {
            // The search starts at i itself, since a continued comment may close with the first
            // two characters of the line.
            const qsizetype end = text.indexOf(u"*/", i);
            if (end < 0) {
                mark(i, length - i, CodeToken::Comment);
                break;
            }
            mark(i, end + 2 - i, CodeToken::Comment);
            i = end + 2;
            state = jsCodeState;
        } else if (state == jsTemplateState) {
            i = scanTemplate(text, i, state);
        } else {
            i = scanCode(text, i, state);
        }
    }
    // A changed state makes Qt highlight the following line again, which is how opening or closing
    // a comment or template spreads downwards.
    setCurrentBlockState(state);
}

qsizetype JavaScriptHighlighter::scanTemplate(const QString& text, qsizetype i, int& state) {
    const qsizetype length = text.size();
    qsizetype j = i;
    while (j < length) {
        const QChar c = text[j];
        if (c == u'\\') {
            // A backslash at the end of the line pushes j past length; that only ends the loop, as
            // the final mark measures with length and not with j.
            j += 2;
            continue;
        }
        if (c == u'`') {
            mark(i, j + 1 - i, CodeToken::String);
            state = jsCodeState;
            // A finished template is a value, so a "/" after it divides.
            m_regexAllowed = false;
            return j + 1;
        }
        if (c == u'$' && j + 1 < length && text[j + 1] == u'{') {
            // This piece has length 0 when the substitution comes right at i, as in "`${a}`".
            mark(i, j - i, CodeToken::String);
            mark(j, 2, CodeToken::Substitution);
            state = jsSubstitutionState;
            // An expression begins after "${", and it may begin with a regular expression.
            m_regexAllowed = true;
            return j + 2;
        }
        ++j;
    }
    // The template is still open here. The state stays as it is, so the next line continues in
    // template text.
    mark(i, length - i, CodeToken::String);
    return length;
}

qsizetype JavaScriptHighlighter::scanCode(const QString& text, qsizetype i, int& state) {
    const qsizetype length = text.size();
    // Read before any branch below changes the state, so the whole token is judged by where it
    // began.
    const bool inSubstitution = state >= jsSubstitutionState;
    const QChar c = text[i];
    // At the end of the line this is a null character, which matches none of the comparisons
    // below.
    const QChar next = i + 1 < length ? text[i + 1] : QChar();
    if (c.isSpace()) {
        // Spaces leave both hints untouched, so the name in "function  run" is still recognised as
        // a title.
        return i + 1;
    }
    // Comments are tested before regular expressions, so "//" is not taken for an empty one.
    if (c == u'/' && next == u'/') {
        mark(i, length - i, CodeToken::Comment);
        return length;
    }
    if (c == u'/' && next == u'*') {
        const qsizetype end = text.indexOf(u"*/", i + 2);
        if (end < 0) {
            mark(i, length - i, CodeToken::Comment);
            state = jsCommentState;
            return length;
        }
        mark(i, end + 2 - i, CodeToken::Comment);
        return end + 2;
    }
    if (c == u'"' || c == u'\'') {
        qsizetype j = i + 1;
        while (j < length && text[j] != c) {
            // An escape skips two characters and may overshoot the line by one; the limit on end
            // below corrects that. A string left open ends with its line and carries no state
            // over.
            j += text[j] == u'\\' ? 2 : 1;
        }
        const qsizetype end = std::min(j + 1, length);
        // In JSON, a string followed by a colon is a key, with or without spaces between: for `"a"
        // : 1`, end is 3 and the colon is found at 4.
        const qsizetype colon = skipSpaces(text, end);
        const bool key = m_json && colon < length && text[colon] == u':';
        mark(i, end - i, key ? CodeToken::Attribute : CodeToken::String);
        m_regexAllowed = false;
        return end;
    }
    if (c == u'`' && !m_json) {
        // Only the opening backtick is coloured here; scanTemplate takes over from the next
        // character.
        mark(i, 1, CodeToken::String);
        state = jsTemplateState;
        return i + 1;
    }
    if (c.isDigit() || (c == u'.' && next.isDigit())) {
        const qsizetype end = numberEnd(text, i);
        mark(i, end - i, CodeToken::Number);
        m_regexAllowed = false;
        return end;
    }
    if (isIdentifierStart(c)) {
        qsizetype j = i + 1;
        while (j < length && isIdentifierPart(text[j])) {
            ++j;
        }
        const QStringView word = QStringView(text).mid(i, j - i);
        // The hint applies to the next identifier only and is cleared as it is read. Punctuation
        // does not clear it, so in "function* gen" the star is passed over and gen becomes the
        // title.
        const TitleKind title = m_titleNext;
        m_titleNext = TitleNone;
        // After a name a "/" means division; the keyword branch below turns this round.
        m_regexAllowed = false;
        // A name directly after a dot is a property, so "map.delete(k)" colours delete as a call
        // and not as a keyword.
        const bool member = i > 0 && text[i - 1] == u'.';
        // JSON knows only the literals as bare words; any other word is consumed without colour.
        if (m_json) {
            if (jsLiterals().contains(word)) {
                mark(i, j - i, CodeToken::Literal);
            }
            return j;
        }
        if (!member && jsKeywords().contains(word)) {
            mark(i, j - i, CodeToken::Keyword);
            // An expression may follow a keyword, so the slash in "return /x/" starts a regular
            // expression.
            m_regexAllowed = true;
            if (word == u"function") {
                m_titleNext = TitleFunction;
            } else if (word == u"class" || word == u"extends") {
                m_titleNext = TitleClass;
            }
        } else if (!member && jsLiterals().contains(word)) {
            mark(i, j - i, CodeToken::Literal);
        } else if (!member && (word == u"this" || word == u"super")) {
            mark(i, j - i, CodeToken::Variable);
        } else if (title == TitleClass) {
            // Ranks above the built-ins, so Error in "extends Error" is coloured as a class title.
            mark(i, j - i, CodeToken::ClassTitle);
        } else if (!member && jsBuiltIns().contains(word)) {
            // Ranks above the call test, so "parseInt(" is coloured as a built-in and not as an
            // ordinary call.
            mark(i, j - i, CodeToken::BuiltIn);
        } else if (title == TitleFunction ||
                   (skipSpaces(text, j) < length && text[skipSpaces(text, j)] == u'(')) {
            // A name is also a title when the next character after optional spaces is "(", as in
            // "run (x)".
            mark(i, j - i, CodeToken::Title);
        } else if (inSubstitution) {
            // Names with no other role take the substitution colour inside "${…}": both user and
            // name in "${user.name}". Outside they stay plain.
            mark(i, j - i, CodeToken::Substitution);
        }
        return j;
    }
    if (c == u'/' && m_regexAllowed && !m_json) {
        const qsizetype end = regexEnd(text, i);
        // Without a closing slash on this line the character falls through and is treated as an
        // operator.
        if (end > 0) {
            mark(i, end - i, CodeToken::Regexp);
            m_regexAllowed = false;
            return end;
        }
    }
    if (inSubstitution && c == u'{') {
        ++state;
    } else if (inSubstitution && c == u'}') {
        // At the base value no inner brace is open, so this one ends the substitution and the
        // template text resumes.
        if (state == jsSubstitutionState) {
            mark(i, 1, CodeToken::Substitution);
            state = jsTemplateState;
            return i + 1;
        }
        --state;
    }
    // A closing bracket may end a value, so the slash in "(a + b) / 2" divides. After other
    // punctuation, such as "=" or "(", a regular expression may start.
    m_regexAllowed = !(c == u')' || c == u']' || c == u'}');
    return i + 1;
}

} // namespace app::kit
