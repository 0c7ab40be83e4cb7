#include "kit/code_highlighter.h"

#include "common/data/yaml_scalar.h"

#include <QAbstractTextDocumentLayout>
#include <QElapsedTimer>
#include <QTextBlock>
#include <QTextDocument>
#include <algorithm>
#include <array>

namespace app::kit {

namespace {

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

std::array<QTextCharFormat, tokenStyles.size()> makeFormats(CodePalette palette) {
    std::array<QTextCharFormat, tokenStyles.size()> formats;
    for (const TokenStyle& style : tokenStyles) {
        QTextCharFormat& format = formats[size_t(style.token)];
        format.setForeground(
            QColor::fromRgba(palette == CodePalette::Dark ? style.dark : style.color));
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

const QTextCharFormat& codeTokenFormat(CodeToken token, CodePalette palette) {
    static const auto light = makeFormats(CodePalette::Light);
    static const auto dark = makeFormats(CodePalette::Dark);
    return (palette == CodePalette::Dark ? dark : light)[size_t(token)];
}

CodeHighlighter* createCodeHighlighter(CodeLanguage language, QTextDocument* document,
                                       CodePalette palette) {
    CodeHighlighter* highlighter = nullptr;
    switch (language) {
    case CodeLanguage::Yaml:
        highlighter = new YamlHighlighter(document);
        break;
    case CodeLanguage::JavaScript:
        highlighter = new JavaScriptHighlighter(document, false);
        break;
    case CodeLanguage::Json:
        highlighter = new JavaScriptHighlighter(document, true);
        break;
    }
    if (highlighter) {
        highlighter->setPalette(palette);
    }
    return highlighter;
}

// ---- the colouring of a document ----

namespace {

// How long one slice of state work may hold the UI thread.
constexpr int kSliceMs = 4;
// While the view moves, its lines are coloured at most this often: each colouring makes the
// layout place every later line again.
constexpr int kBatchIntervalMs = 100;
// The most lines one format change colours (a document without a view is coloured in such steps).
constexpr int kMaxBatchBlocks = 1000;

// A block's user state holds what the highlighter knows of it: the state the line ends in (-1:
// not known) and the previous line's state it was last coloured under (-2: not coloured since its
// text or the palette changed). Both fit in 15 bits; -1, Qt's default, knows nothing.
constexpr int kStateBits = 15;
constexpr int kStateMask = (1 << kStateBits) - 1;
constexpr int kMaxState = kStateMask - 2;
constexpr int kUncoloured = -2;

struct BlockMark {
    int endState = -1;
    int colouredAfter = kUncoloured;
};

BlockMark readMark(const QTextBlock& block) {
    const int raw = block.userState();
    if (raw < 0) {
        return {};
    }
    return {(raw & kStateMask) - 1, (raw >> kStateBits) - 2};
}

void writeMark(QTextBlock block, const BlockMark& mark) {
    block.setUserState(((mark.colouredAfter + 2) << kStateBits) | (mark.endState + 1));
}

// The block's formats become ranges, as QSyntaxHighlighter applies them: an input method's
// pre-edit text keeps its own formats, and the ranges move past it. False when nothing changed.
bool applyFormats(const QTextBlock& block, QList<QTextLayout::FormatRange> ranges) {
    QTextLayout* layout = block.layout();
    const int preeditStart = layout->preeditAreaPosition();
    const int preeditLength = int(layout->preeditAreaText().size());
    if (preeditLength > 0) {
        QList<QTextLayout::FormatRange> kept;
        for (const QTextLayout::FormatRange& range : layout->formats()) {
            if (range.start >= preeditStart &&
                range.start + range.length <= preeditStart + preeditLength) {
                kept.append(range);
            }
        }
        for (QTextLayout::FormatRange& range : ranges) {
            if (range.start >= preeditStart) {
                range.start += preeditLength;
            } else if (range.start + range.length >= preeditStart) {
                range.length += preeditLength;
            }
        }
        ranges = kept + ranges;
    }
    if (ranges == layout->formats()) {
        return false;
    }
    layout->setFormats(ranges);
    return true;
}

} // namespace

CodeHighlighter::CodeHighlighter(QTextDocument* document)
    : QObject(document)
    , m_document(document) {
    m_timer.setSingleShot(true);
    connect(&m_timer, &QTimer::timeout, this, &CodeHighlighter::step);
    m_clock.start();
    if (!document) {
        return;
    }
    m_blockCount = document->blockCount();
    // What an earlier highlighter left in the blocks says nothing about this one.
    for (QTextBlock block = document->begin(); block.isValid(); block = block.next()) {
        block.setUserState(-1);
    }
    connect(document, &QTextDocument::contentsChange, this, &CodeHighlighter::onContentsChange);
    schedule();
}

CodeHighlighter::~CodeHighlighter() {
    QTextDocument* document = m_document;
    if (!document) {
        return;
    }
    // The colours go with the highlighter, one format change per run of coloured lines.
    std::vector<QTextBlock> run;
    const auto clear = [&] {
        if (run.empty()) {
            return;
        }
        for (const QTextBlock& block : run) {
            applyFormats(block, {});
        }
        const int from = run.front().position();
        document->markContentsDirty(from, run.back().position() + run.back().length() - from);
        for (const QTextBlock& block : run) {
            emit document->documentLayout()->updateBlock(block);
        }
        run.clear();
    };
    for (QTextBlock block = document->begin(); block.isValid(); block = block.next()) {
        if (block.layout() && !block.layout()->formats().isEmpty()) {
            run.push_back(block);
        } else {
            clear();
        }
        block.setUserState(-1);
    }
    clear();
}

void CodeHighlighter::mark(qsizetype start, qsizetype length, CodeToken token) {
    if (!m_tokens || length <= 0) {
        return;
    }
    const qsizetype size = qsizetype(m_tokens->size());
    const qsizetype from = std::clamp<qsizetype>(start, 0, size);
    const qsizetype to = std::clamp<qsizetype>(start + length, 0, size);
    std::fill(m_tokens->begin() + from, m_tokens->begin() + to, static_cast<signed char>(token));
}

void CodeHighlighter::setPalette(CodePalette palette) {
    if (m_palette == palette) {
        return;
    }
    m_palette = palette;
    markAllStale();
    schedule();
}

void CodeHighlighter::setView(int first, int count) {
    first = std::max(0, first);
    if (first == m_viewFirst && count == m_viewCount) {
        return;
    }
    m_viewFirst = first;
    m_viewCount = count;
    const qint64 since = m_lastBatch < 0 ? kBatchIntervalMs : m_clock.elapsed() - m_lastBatch;
    schedule(int(std::max<qint64>(0, kBatchIntervalMs - since)));
}

int CodeHighlighter::viewStart() const {
    if (m_viewCount < 0) {
        return 0;
    }
    return std::max(0, m_viewFirst - std::max(20, m_viewCount / 2));
}

int CodeHighlighter::viewEnd() const {
    if (m_viewCount < 0) {
        return m_blockCount;
    }
    const int margin = std::max(20, m_viewCount / 2);
    return int(std::min<qint64>(m_blockCount, qint64(m_viewFirst) + m_viewCount + margin));
}

void CodeHighlighter::schedule(int delayMs) {
    if (!m_timer.isActive() || m_timer.remainingTime() > delayMs) {
        m_timer.start(delayMs);
    }
    if (!m_busy) {
        m_busy = true;
        emit busyChanged();
    }
}

void CodeHighlighter::markAllStale() {
    if (!m_document) {
        return;
    }
    for (QTextBlock block = m_document->begin(); block.isValid(); block = block.next()) {
        BlockMark mark = readMark(block);
        if (mark.colouredAfter != kUncoloured) {
            mark.colouredAfter = kUncoloured;
            writeMark(block, mark);
        }
    }
}

int CodeHighlighter::scan(const QTextBlock& block, int previous,
                          QList<QTextLayout::FormatRange>* ranges) {
    const QString text = block.text();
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
    return std::clamp(m_currentState, 0, kMaxState);
}

bool CodeHighlighter::advanceStates(int until, int budgetMs) {
    until = std::min(until, m_blockCount);
    if (m_statesUpTo >= until) {
        return true;
    }
    QElapsedTimer clock;
    clock.start();
    QTextBlock block = m_document->findBlockByNumber(m_statesUpTo);
    int previous = m_statesUpTo == 0 ? -1 : readMark(block.previous()).endState;
    int done = 0;
    while (block.isValid() && m_statesUpTo < until) {
        BlockMark mark = readMark(block);
        const int end = scan(block, previous, nullptr);
        // An unedited line whose old end state comes out again: its successors' old states hold.
        const bool converged = m_convergeFrom >= 0 && m_statesUpTo >= m_convergeFrom &&
                               m_statesUpTo < m_convergeUntil && mark.endState == end;
        if (mark.endState != end) {
            mark.endState = end;
            writeMark(block, mark);
        }
        ++m_statesUpTo;
        if (m_convergeFrom >= 0 && (converged || m_statesUpTo >= m_convergeUntil)) {
            if (converged) {
                m_statesUpTo = std::min(m_blockCount, std::max(m_statesUpTo, m_convergeUntil));
            }
            m_convergeFrom = m_convergeUntil = -1;
            block = m_document->findBlockByNumber(m_statesUpTo);
            previous = readMark(block.previous()).endState;
        } else {
            previous = end;
            block = block.next();
        }
        if (budgetMs >= 0 && (++done & 15) == 0 && clock.elapsed() >= budgetMs) {
            break;
        }
    }
    if (!block.isValid()) {
        m_statesUpTo = m_blockCount;
    }
    return m_statesUpTo >= until;
}

std::vector<QTextBlock> CodeHighlighter::colourLines(int start, int end) {
    std::vector<QTextBlock> changed;
    end = std::min(end, m_statesUpTo);
    if (start >= end) {
        return changed;
    }
    QTextBlock block = m_document->findBlockByNumber(start);
    int previous = start == 0 ? -1 : readMark(block.previous()).endState;
    int coloured = 0;
    for (int number = start; number < end && block.isValid(); ++number, block = block.next()) {
        BlockMark mark = readMark(block);
        if (mark.colouredAfter != previous) {
            if (++coloured > kMaxBatchBlocks) {
                break;
            }
            QList<QTextLayout::FormatRange> ranges;
            scan(block, previous, &ranges);
            if (applyFormats(block, std::move(ranges))) {
                changed.push_back(block);
            }
            mark.colouredAfter = previous;
            writeMark(block, mark);
        }
        previous = mark.endState;
    }
    return changed;
}

void CodeHighlighter::step() {
    QTextDocument* document = m_document;
    if (!document) {
        m_busy = false;
        emit busyChanged();
        return;
    }
    m_blockCount = document->blockCount();
    if (!advanceStates(viewEnd(), kSliceMs)) {
        schedule();
        return;
    }
    const qint64 since = m_lastBatch < 0 ? kBatchIntervalMs : m_clock.elapsed() - m_lastBatch;
    const bool mayColour = since >= kBatchIntervalMs;
    if (mayColour) {
        const std::vector<QTextBlock> changed = colourLines(viewStart(), viewEnd());
        if (!changed.empty()) {
            // One layout pass for all of them; the view draws each line again.
            const int from = changed.front().position();
            document->markContentsDirty(from,
                                        changed.back().position() + changed.back().length() - from);
            for (const QTextBlock& block : changed) {
                emit document->documentLayout()->updateBlock(block);
            }
            m_lastBatch = m_clock.elapsed();
            schedule();
            return;
        }
    }
    if (m_statesUpTo < m_blockCount) {
        advanceStates(m_blockCount, kSliceMs);
        schedule();
        return;
    }
    if (!mayColour) {
        schedule(int(kBatchIntervalMs - since));
        return;
    }
    m_busy = false;
    emit busyChanged();
    emit settled();
}

void CodeHighlighter::onContentsChange(int position, int removed, int added) {
    Q_UNUSED(removed);
    QTextDocument* document = m_document;
    if (!document) {
        return;
    }
    const int count = document->blockCount();
    const int delta = count - m_blockCount;
    m_blockCount = count;
    const QTextBlock firstBlock = document->findBlock(position);
    QTextBlock lastBlock = document->findBlock(position + added);
    if (!lastBlock.isValid()) {
        lastBlock = document->lastBlock();
    }
    if (!firstBlock.isValid()) {
        return;
    }
    const int first = firstBlock.blockNumber();
    const int last = std::max(first, lastBlock.blockNumber());
    for (QTextBlock block = firstBlock; block.isValid(); block = block.next()) {
        writeMark(block, {});
        if (block == lastBlock) {
            break;
        }
    }
    // Lines [first, last] are new; the old ones after them keep their states unless the state
    // running into them changed.
    const int oldLast = last - delta;
    if (m_statesUpTo > first) {
        const int oldUpTo = m_statesUpTo;
        m_statesUpTo = first;
        if (oldUpTo > oldLast + 1) {
            m_convergeFrom = last + 1;
            m_convergeUntil = oldUpTo + delta;
        } else {
            m_convergeFrom = m_convergeUntil = -1;
        }
    } else if (m_convergeFrom >= 0) {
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
    // The edited lines and those after them in view are coloured now, within the edit's own layout
    // pass (the formats set here join the edit's change), so that typing never shows a line
    // without its colours. Only as many as one format change colours, and only when the states
    // up to them are known or a few lines away.
    const int from = std::max(first, viewStart());
    const int until = std::min(viewEnd(), from + kMaxBatchBlocks);
    if (from < until && until - m_statesUpTo <= 2 * kMaxBatchBlocks) {
        advanceStates(until, -1);
        for (const QTextBlock& block : colourLines(from, until)) {
            emit document->documentLayout()->updateBlock(block);
        }
    }
    schedule();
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

void YamlHighlighter::highlightBlock(const QString& text) {
    const qsizetype length = text.size();
    qsizetype indent = 0;
    while (indent < length && text[indent] == u' ') {
        ++indent;
    }
    const int previous = previousBlockState();
    if (previous >= yamlBlockScalarState) {
        const bool blank = QStringView(text).trimmed().isEmpty();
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
    while (colon < length && isYamlSpace(text[colon])) {
        ++colon;
    }
    if (colon < length && text[colon] == u':' && endsScalar(colon + 1)) {
        mark(i, trimmedEnd - i, CodeToken::Attribute);
        if (flowDepth == 0) {
            nodeIndent = int(i);
        }
        valueStart = true;
        return colon + 1;
    }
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
