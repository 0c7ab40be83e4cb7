/*
 * Colours source text line by line for a view. How a line is coloured depends on the end state of
 * the line before it, so the states are worked out from the top down in short timer slices, and
 * formats() then scans a single line on demand from its predecessor's stored state. scan() serves
 * both passes: with a buffer it collects token colours, without one it yields just the end state.
 * An edit rewinds the known states to its first line and rescans until an old state comes out
 * again. The YAML rules at the end tokenize one line in a left-to-right loop.
 */
#include "kit/code_highlighter.h"

#include "common/data/yaml_scalar.h"

#include <QElapsedTimer>
#include <algorithm>
#include <array>

namespace app::kit {

namespace {

// One row of the table below. codeTokenColor() indexes that table by the token's numeric value, so
// the rows must stand in the order of the CodeToken values, with none left out.
struct TokenStyle {
    CodeToken token;
    QRgb color;
    QRgb dark;
};

// highlight.js's atom-one-light.css and atom-one-dark.css, by class.
constexpr std::array tokenStyles{
    TokenStyle{CodeToken::Comment, 0xffa0a1a7, 0xff5c6370},      // comment, quote
    TokenStyle{CodeToken::Keyword, 0xffa626a4, 0xffc678dd},      // keyword, doctag, formula
    TokenStyle{CodeToken::String, 0xff50a14f, 0xff98c379},       // string, addition, attribute
    TokenStyle{CodeToken::Number, 0xff986801, 0xffd19a66},       // number
    TokenStyle{CodeToken::Literal, 0xff0184bb, 0xff56b6c2},      // literal
    TokenStyle{CodeToken::Attribute, 0xff986801, 0xffd19a66},    // attr
    TokenStyle{CodeToken::Bullet, 0xff4078f2, 0xff61aeee},       // bullet
    TokenStyle{CodeToken::Meta, 0xff4078f2, 0xff61aeee},         // meta
    TokenStyle{CodeToken::Type, 0xff986801, 0xffd19a66},         // type
    TokenStyle{CodeToken::BuiltIn, 0xffc18401, 0xffe6c07b},      // built_in
    TokenStyle{CodeToken::Title, 0xff4078f2, 0xff61aeee},        // title
    TokenStyle{CodeToken::ClassTitle, 0xffc18401, 0xffe6c07b},   // title.class_
    TokenStyle{CodeToken::Regexp, 0xff50a14f, 0xff98c379},       // regexp
    TokenStyle{CodeToken::Substitution, 0xffe45649, 0xffe06c75}, // subst
    TokenStyle{CodeToken::Variable, 0xff986801, 0xffd19a66},     // variable
};

// Places each format by its token's value, not by its row, so the value must be below the table's
// size. A token without a row would keep a default format.
std::array<QTextCharFormat, tokenStyles.size()> makeFormats(CodePalette palette) {
    std::array<QTextCharFormat, tokenStyles.size()> formats;
    for (const TokenStyle& style : tokenStyles) {
        QTextCharFormat& format = formats[size_t(style.token)];
        format.setForeground(
            QColor::fromRgba(palette == CodePalette::Dark ? style.dark : style.color));
        // Keeps the token itself in the format, so that it can be read back without comparing
        // colours.
        format.setProperty(codeTokenProperty, int(style.token));
        if (style.token == CodeToken::Comment) {
            format.setFontItalic(true);
        }
    }
    return formats;
}

} // namespace

QColor codeTokenColor(CodeToken token, CodePalette palette) {
    const TokenStyle& style = tokenStyles[size_t(token)];
    return QColor::fromRgba(palette == CodePalette::Dark ? style.dark : style.color);
}

// Both sets are built once, on the first call, and live until the program ends, so the returned
// reference stays valid.
const QTextCharFormat& codeTokenFormat(CodeToken token, CodePalette palette) {
    static const auto light = makeFormats(CodePalette::Light);
    static const auto dark = makeFormats(CodePalette::Dark);
    return (palette == CodePalette::Dark ? dark : light)[size_t(token)];
}

// Returns null for a language value outside the three cases.
CodeHighlighter* createCodeHighlighter(CodeLanguage language, CodeText* text, CodePalette palette) {
    CodeHighlighter* highlighter = nullptr;
    switch (language) {
    case CodeLanguage::Yaml:
        highlighter = new YamlHighlighter(text);
        break;
    case CodeLanguage::JavaScript:
        highlighter = new JavaScriptHighlighter(text, false);
        break;
    case CodeLanguage::Json:
        highlighter = new JavaScriptHighlighter(text, true);
        break;
    }
    if (highlighter) {
        highlighter->setPalette(palette);
    }
    return highlighter;
}

// ---- the states of a text ----

namespace {

// How long one slice of state work may hold the UI thread.
constexpr int kStateSliceMs = 4;
// Lines of the view below an edit whose states the edit works out at once.
constexpr int kViewMargin = 20;
// An edit works out the states up to the end of the view at once only when they are known this
// close to it; further away the slices get there.
constexpr int kEditStatesAtMost = 2000;

} // namespace

// The text becomes the QObject parent and so deletes the highlighter with itself; with a null text
// there is no parent, and the caller owns it. Scanning has to wait for the timer, because
// highlightBlock() belongs to the subclass, which does not exist yet while this constructor runs.
CodeHighlighter::CodeHighlighter(CodeText* text)
    : QObject(text)
    , m_text(text) {
    m_timer.setSingleShot(true);
    connect(&m_timer, &QTimer::timeout, this, &CodeHighlighter::step);
    if (!text) {
        return;
    }
    // -1 stands for a state not worked out yet; scan() never returns it, so a first scan always
    // counts as a change.
    m_states.assign(size_t(text->lineCount()), -1);
    text->addObserver(this);
    schedule();
}

CodeHighlighter::~CodeHighlighter() {
    if (m_text) {
        m_text->removeObserver(this);
    }
}

// Writes into the buffer scan() set up, and does nothing in a pass without one. Later marks
// overwrite earlier ones, and a range reaching outside the line is cut to it.
void CodeHighlighter::mark(qsizetype start, qsizetype length, CodeToken token) {
    if (!m_tokens || length <= 0) {
        return;
    }
    const qsizetype size = qsizetype(m_tokens->size());
    const qsizetype from = std::clamp<qsizetype>(start, 0, size);
    const qsizetype to = std::clamp<qsizetype>(start + length, 0, size);
    std::fill(m_tokens->begin() + from, m_tokens->begin() + to, static_cast<signed char>(token));
}

// End states do not depend on the palette, so they are kept; the lines are merely reported for
// redrawing.
void CodeHighlighter::setPalette(CodePalette palette) {
    if (m_palette == palette) {
        return;
    }
    m_palette = palette;
    if (m_text && m_text->lineCount() > 0) {
        emit linesChanged(0, m_text->lineCount() - 1);
    }
}

void CodeHighlighter::setView(int first, int count) {
    first = std::max(0, first);
    if (first == m_viewFirst && count == m_viewCount) {
        return;
    }
    m_viewFirst = first;
    m_viewCount = count;
    if (m_text && m_statesUpTo < m_text->lineCount()) {
        schedule();
    }
}

int CodeHighlighter::viewEnd() const {
    const int lines = m_text ? m_text->lineCount() : 0;
    if (m_viewCount < 0) {
        return lines;
    }
    return int(std::min<qint64>(lines, qint64(m_viewFirst) + m_viewCount + kViewMargin));
}

// Calls made while a slice is pending fold into it, and busyChanged() is emitted just on the step
// from idle to busy.
void CodeHighlighter::schedule() {
    if (!m_timer.isActive()) {
        m_timer.start(0);
    }
    if (!m_busy) {
        m_busy = true;
        emit busyChanged();
    }
}

std::optional<QList<QTextLayout::FormatRange>> CodeHighlighter::formats(int line) {
    if (!m_text || line < 0 || line >= m_text->lineCount() || line > m_statesUpTo) {
        return std::nullopt;
    }
    QList<QTextLayout::FormatRange> ranges;
    scan(line, line == 0 ? -1 : m_states[size_t(line - 1)], &ranges);
    return ranges;
}

// Runs the language's rules over one line and returns its end state; previous is -1 for the first
// line. A null ranges leaves m_tokens null, which turns mark() into a no-op and makes a pass for
// states cheap.
int CodeHighlighter::scan(int line, int previous, QList<QTextLayout::FormatRange>* ranges) {
    const QString& text = m_text->lineText(line);
    std::vector<signed char> tokens;
    if (ranges) {
        tokens.assign(size_t(text.size()), -1);
        m_tokens = &tokens;
    }
    m_previousState = previous;
    m_currentState = 0;
    highlightBlock(text);
    m_tokens = nullptr;
    if (ranges) {
        // Joins neighbouring characters of the same token into one range: buffer values -1, 2, 2,
        // 2, -1 give a single range at 1 of length 3.
        for (size_t i = 0; i < tokens.size();) {
            const signed char token = tokens[i];
            size_t end = i + 1;
            while (end < tokens.size() && tokens[end] == token) {
                ++end;
            }
            if (token >= 0) {
                ranges->append({int(i), int(end - i),
                                codeTokenFormat(static_cast<CodeToken>(token), m_palette)});
            }
            i = end;
        }
    }
    // Negative states are raised to 0, as -1 is reserved for unknown.
    return std::max(0, m_currentState);
}

// Extends the known states up to, but not including, line until; true when they reach it.
// m_statesUpTo counts the lines whose states are known. A negative budget sets no time limit.
// Changed lines are gathered in m_changedFrom and m_changedTo, which the caller has to pass on
// through reportChanged().
bool CodeHighlighter::advanceStates(int until, int budgetMs) {
    const int lines = m_text->lineCount();
    until = std::min(until, lines);
    if (m_statesUpTo >= until) {
        return true;
    }
    QElapsedTimer clock;
    clock.start();
    int previous = m_statesUpTo == 0 ? -1 : m_states[size_t(m_statesUpTo - 1)];
    int done = 0;
    while (m_statesUpTo < until) {
        const int line = m_statesUpTo;
        const int old = m_states[size_t(line)];
        const int end = scan(line, previous, nullptr);
        // An unedited line whose old end state comes out again: its successors' old states hold.
        const bool converged =
            m_convergeFrom >= 0 && line >= m_convergeFrom && line < m_convergeUntil && old == end;
        if (old != end) {
            m_states[size_t(line)] = end;
            // The next line's colours follow this state.
            if (line + 1 < lines) {
                // The changed lines are kept as one span, so lines between two changes are
                // reported too.
                m_changedFrom = m_changedFrom < 0 ? line + 1 : std::min(m_changedFrom, line + 1);
                m_changedTo = std::max(m_changedTo, line + 1);
            }
        }
        ++m_statesUpTo;
        if (m_convergeFrom >= 0 && (converged || m_statesUpTo >= m_convergeUntil)) {
            if (converged) {
                m_statesUpTo = std::min(lines, std::max(m_statesUpTo, m_convergeUntil));
            }
            m_convergeFrom = m_convergeUntil = -1;
            // The jump may have moved past the line just scanned, so the running state is read
            // again from the last known line.
            previous = m_statesUpTo == 0 ? -1 : m_states[size_t(m_statesUpTo - 1)];
        } else {
            previous = end;
        }
        // The clock is read once per 16 lines, so its cost stays small and a slice gets through at
        // least that many lines unless it finishes first.
        if (budgetMs >= 0 && (++done & 15) == 0 && clock.elapsed() >= budgetMs) {
            break;
        }
    }
    return m_statesUpTo >= until;
}

void CodeHighlighter::reportChanged() {
    if (m_changedFrom < 0) {
        return;
    }
    const int from = m_changedFrom;
    const int to = m_changedTo;
    // Cleared before the signal, so that changes a slot sets off are not wiped afterwards.
    m_changedFrom = m_changedTo = -1;
    emit linesChanged(from, to);
}

// One timer slice: it advances the states, reports what changed and asks for another slice until
// the whole text is known. settled() comes last, when busy is already false.
void CodeHighlighter::step() {
    if (!m_text) {
        m_busy = false;
        emit busyChanged();
        return;
    }
    // From the top, so the view's lines are known first whenever it shows the top part.
    const bool done = advanceStates(m_text->lineCount(), kStateSliceMs);
    reportChanged();
    if (!done) {
        m_timer.start(0);
        return;
    }
    m_busy = false;
    emit busyChanged();
    emit settled();
}

// Nothing of the old states can be reused, so the convergence window and the pending changes go
// with them.
void CodeHighlighter::codeTextReset() {
    m_states.assign(size_t(m_text->lineCount()), -1);
    m_statesUpTo = 0;
    m_convergeFrom = m_convergeUntil = -1;
    m_changedFrom = m_changedTo = -1;
    schedule();
}

// Keeps m_states at one entry per line and moves the known count and the convergence window to the
// new numbering. The window [m_convergeFrom, m_convergeUntil) holds the unedited lines that still
// carry states from before the edit.
void CodeHighlighter::codeTextChanged(const CodeTextChange& change) {
    const int first = change.firstLine;
    const auto at = m_states.begin() + first;
    m_states.erase(at, at + change.removedLines + 1);
    m_states.insert(m_states.begin() + first, size_t(change.addedLines + 1), -1);
    const int last = change.lastNewLine();
    const int delta = change.lineDelta();
    const int oldLast = change.lastOldLine();
    // Lines [first, last] are new; the old ones after them keep their states unless the state
    // running into them changed.
    if (m_statesUpTo > first) {
        const int oldUpTo = m_statesUpTo;
        m_statesUpTo = first;
        // There is a window only if some line after the edited ones had a known state; its end is
        // the old count moved by the change in lines.
        if (oldUpTo > oldLast + 1) {
            m_convergeFrom = last + 1;
            m_convergeUntil = oldUpTo + delta;
        } else {
            m_convergeFrom = m_convergeUntil = -1;
        }
    } else if (m_convergeFrom >= 0) {
        // An earlier edit's window still waits further down. An edit wholly above it shifts it;
        // one that reaches into it cuts it off at the edit's first line, since the states from
        // there on no longer follow on from each other.
        if (oldLast < m_convergeFrom) {
            m_convergeFrom += delta;
            m_convergeUntil += delta;
        } else if (first < m_convergeUntil) {
            m_convergeUntil = first;
            if (m_convergeUntil <= m_convergeFrom) {
                m_convergeFrom = m_convergeUntil = -1;
            }
        }
    }
    // Slices report as they go: nothing is waiting here.
    m_changedFrom = first;
    // The edited lines are reported even when their end states come out as before, since their
    // text has changed.
    m_changedTo = last;
    // The edited lines and those after them in view get their states now, so that the view draws
    // them in their new colours; only when the states are known up to a few lines away.
    const int until = std::max(last + 1, viewEnd());
    // With no limit on time here, the distance is what keeps typing quick; if it is too long, the
    // edit leaves the work to the slices.
    if (until - m_statesUpTo <= kEditStatesAtMost) {
        advanceStates(until, -1);
    }
    reportChanged();
    if (m_statesUpTo < m_text->lineCount()) {
        schedule();
    }
}

// ---- YAML ----

namespace {

// A line inside a block scalar has the state blockScalarState + the indentation of the node that
// opened it: lines indented deeper (and blank ones) belong to the scalar.
constexpr int yamlBlockScalarState = 1;

bool isYamlSpace(QChar c) {
    return c == u' ' || c == u'\t';
}

bool isFlowIndicator(QChar c) {
    return c == u',' || c == u'[' || c == u']' || c == u'{' || c == u'}';
}

// Null, booleans and numbers under the core schema, as the configuration reader resolves them.
std::optional<CodeToken> plainScalarToken(QStringView text) {
    if (text.isEmpty()) {
        return std::nullopt;
    }
    // The first character rules out most words before the costlier UTF-8 conversion: "hello" stops
    // here, while "true", "-1" and "~" go on.
    const QChar first = text.front();
    // Only these can start a non-text scalar; the rest skip the conversion.
    if (!(first.isDigit() || first == u'-' || first == u'+' || first == u'.' || first == u'~' ||
          QStringView(u"nNtTfF").contains(first))) {
        return std::nullopt;
    }
    const QByteArray utf8 = text.toUtf8();
    Json value;
    if (!yaml_scalar::resolvePlain(std::string_view(utf8.constData(), size_t(utf8.size())),
                                   value)) {
        return std::nullopt;
    }
    return value.is_number() ? CodeToken::Number : CodeToken::Literal;
}

} // namespace

// Settles what concerns the line as a whole, a running block scalar, a document marker or a
// directive, and leaves the rest to scanToken().
void YamlHighlighter::highlightBlock(const QString& text) {
    const qsizetype length = text.size();
    qsizetype indent = 0;
    while (indent < length && text[indent] == u' ') {
        ++indent;
    }
    const int previous = previousBlockState();
    if (previous >= yamlBlockScalarState) {
        const bool blank = QStringView(text).trimmed().isEmpty();
        // A header whose node sits at column 2 leaves state 3, so a following line belongs to the
        // scalar when its indentation exceeds 3 - 1 = 2. Blank lines pass the state on whatever
        // their length, so a gap does not end the scalar.
        if (blank || indent > previous - yamlBlockScalarState) {
            mark(0, length, CodeToken::String);
            setCurrentBlockState(previous);
            return;
        }
    }
    setCurrentBlockState(0);
    if (indent == length) {
        return;
    }
    qsizetype i = indent;
    if (indent == 0) {
        const QStringView head = QStringView(text).left(3);
        // The marker needs white space or the line's end after it, so "---a" is read as a scalar.
        // Scanning goes on behind it, as content may follow on the same line.
        if ((head == u"---" || head == u"...") && (length == 3 || isYamlSpace(text[3]))) {
            mark(0, 3, CodeToken::Meta);
            i = 3;
        } else if (text[0] == u'%') {
            mark(0, length, CodeToken::Meta);
            return;
        }
    }
    int flowDepth = 0;
    bool valueStart = true;
    int nodeIndent = int(indent);
    while (i < length) {
        i = scanToken(text, i, flowDepth, valueStart, nodeIndent);
    }
}

// Handles one token at i and returns where the next begins, always beyond i, so the caller's loop
// ends. flowDepth counts open brackets, valueStart tells whether a block scalar header may stand
// here, and nodeIndent is the column such a scalar would hang off; all three carry over between
// calls on a line.
qsizetype YamlHighlighter::scanToken(const QString& text, qsizetype i, int& flowDepth,
                                     bool& valueStart, int& nodeIndent) {
    const qsizetype length = text.size();
    const QChar c = text[i];
    const auto endsScalar = [&](qsizetype at) {
        return at >= length || isYamlSpace(text[at]) ||
               (flowDepth > 0 && isFlowIndicator(text[at]));
    };
    if (isYamlSpace(c)) {
        return i + 1;
    }
    // The hash needs white space or the line's start before it: "a#b" stays a single scalar.
    if (c == u'#' && (i == 0 || isYamlSpace(text[i - 1]))) {
        mark(i, length - i, CodeToken::Comment);
        return length;
    }
    // A dash starts an entry only at the head of a line, before any other token.
    const auto atLineHead = [&] {
        for (qsizetype k = 0; k < i; ++k) {
            if (!isYamlSpace(text[k]) && text[k] != u'-') {
                return false;
            }
        }
        return true;
    };
    if (c == u'-' && flowDepth == 0 && (i + 1 == length || isYamlSpace(text[i + 1])) &&
        atLineHead()) {
        mark(i, 1, CodeToken::Bullet);
        // A block scalar right after the dash hangs off it.
        nodeIndent = int(i);
        return i + 1;
    }
    // The header may carry signs and digits, as in "|2-", and after it just white space or a
    // comment set off by white space. Otherwise the character falls through and begins a plain
    // scalar.
    if (flowDepth == 0 && valueStart && (c == u'|' || c == u'>')) {
        qsizetype j = i + 1;
        while (j < length &&
               (text[j] == u'+' || text[j] == u'-' || (text[j] >= u'1' && text[j] <= u'9'))) {
            ++j;
        }
        qsizetype k = j;
        while (k < length && isYamlSpace(text[k])) {
            ++k;
        }
        if (k == length || (text[k] == u'#' && k > j)) {
            mark(i, j - i, CodeToken::String);
            setCurrentBlockState(yamlBlockScalarState + nodeIndent);
            return j;
        }
    }
    if (c == u'[' || c == u'{') {
        ++flowDepth;
        valueStart = true;
        return i + 1;
    }
    if (c == u']' || c == u'}') {
        // Held at 0, so that a stray closing bracket does not skew the depth for the rest of the
        // line.
        flowDepth = std::max(0, flowDepth - 1);
        valueStart = false;
        return i + 1;
    }
    if (c == u',' && flowDepth > 0) {
        valueStart = true;
        return i + 1;
    }
    if (c == u'&' || c == u'*' || c == u'!') {
        qsizetype j = i + 1;
        while (!endsScalar(j)) {
            ++j;
        }
        // valueStart is left as it was, so a block scalar header can still follow a tag or an
        // anchor, as in "key: !!str |".
        mark(i, j - i, c == u'!' ? CodeToken::Type : CodeToken::Meta);
        return j;
    }
    // A scalar, quoted or plain; followed by ": " it is a key.
    qsizetype end = i;
    qsizetype trimmedEnd = i;
    std::optional<CodeToken> token;
    if (c == u'"' || c == u'\'') {
        qsizetype j = i + 1;
        while (j < length) {
            if (c == u'"' && text[j] == u'\\') {
                // Steps over the escaped character too, which may run past the end of the line;
                // the min() below brings it back.
                j += 2;
                continue;
            }
            if (text[j] == c) {
                // '' inside single quotes is an escaped quote.
                if (c == u'\'' && j + 1 < length && text[j + 1] == u'\'') {
                    j += 2;
                    continue;
                }
                ++j;
                break;
            }
            ++j;
        }
        end = std::min(j, length);
        trimmedEnd = end;
        token = CodeToken::String;
    } else {
        qsizetype j = i;
        while (j < length) {
            const QChar ch = text[j];
            // A colon ends the scalar only before white space, the line's end or, within brackets,
            // a flow indicator; "a:b" stays whole.
            if (ch == u':' && endsScalar(j + 1)) {
                break;
            }
            if (ch == u'#' && j > i && isYamlSpace(text[j - 1])) {
                break;
            }
            if (flowDepth > 0 && isFlowIndicator(ch)) {
                break;
            }
            ++j;
        }
        end = j;
        trimmedEnd = j;
        while (trimmedEnd > i && isYamlSpace(text[trimmedEnd - 1])) {
            --trimmedEnd;
        }
    }
    qsizetype colon = end;
    // White space may stand between a key and its colon, as after a quoted key in "'a' : 1".
    while (colon < length && isYamlSpace(text[colon])) {
        ++colon;
    }
    if (colon < length && text[colon] == u':' && endsScalar(colon + 1)) {
        mark(i, trimmedEnd - i, CodeToken::Attribute);
        if (flowDepth == 0) {
            // In "- key: |" the dash first sets 0 and the key then sets 2, so the scalar's lines
            // must be indented deeper than the key, not just deeper than the dash.
            nodeIndent = int(i);
        }
        valueStart = true;
        return colon + 1;
    }
    // The kind of a plain scalar does not affect the line's end state, so resolving it is skipped
    // when no colours are wanted. Text that resolves to nothing stays unmarked.
    if (!token && colouring()) {
        token = plainScalarToken(QStringView(text).mid(i, trimmedEnd - i));
    }
    if (token) {
        mark(i, trimmedEnd - i, *token);
    }
    valueStart = false;
    return std::max(end, i + 1);
}

} // namespace app::kit
