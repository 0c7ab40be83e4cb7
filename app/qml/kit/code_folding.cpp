#include "kit/code_folding.h"

#include <QAbstractTextDocumentLayout>
#include <QKeyEvent>
#include <QTextBlock>
#include <QTextDocument>
#include <QTimer>
#include <algorithm>

namespace app::kit {

namespace {

// ---- YAML: by indentation ----

int yamlIndent(const QString& text) {
    int indent = 0;
    while (indent < text.size() && text[indent] == u' ') {
        ++indent;
    }
    return indent;
}

bool isYamlBlank(const QString& text, int indent) {
    for (qsizetype i = indent; i < text.size(); ++i) {
        if (!text[i].isSpace()) {
            return false;
        }
    }
    return true;
}

bool isYamlComment(const QString& text, int indent) {
    return indent < text.size() && text[indent] == u'#';
}

// A sequence entry ("- x" or a lone "-").
bool isYamlDash(const QString& text, int indent) {
    return indent < text.size() && text[indent] == u'-' &&
           (indent + 1 == text.size() || text[indent + 1] == u' ');
}

// The last line of the region, or -1; with firstChildOnly, the first child line instead.
int yamlScan(const CodeLineSource& line, int count, int start, int lookahead, bool firstChildOnly) {
    if (start < 0 || start >= count) {
        return -1;
    }
    const QString header = line(start);
    const int indent = yamlIndent(header);
    if (isYamlBlank(header, indent) || isYamlComment(header, indent)) {
        return -1;
    }
    const bool headerDash = isYamlDash(header, indent);
    int last = -1;
    bool child = false;
    for (int k = start + 1; k < count; ++k) {
        if (!child && lookahead > 0 && k - start > lookahead) {
            return -1;
        }
        const QString text = line(k);
        const int own = yamlIndent(text);
        if (isYamlBlank(text, own)) {
            continue;
        }
        if (isYamlComment(text, own)) {
            // A comment indented under the header goes with it; one further out neither ends
            // the region nor trails it.
            if (own > indent) {
                last = k;
            }
            continue;
        }
        // A key's sequence may sit at the key's own indentation.
        const bool belongs =
            own > indent || (own == indent && isYamlDash(text, own) && !headerDash);
        if (!belongs) {
            break;
        }
        if (firstChildOnly) {
            return k;
        }
        child = true;
        last = k;
    }
    return child ? last : -1;
}

// ---- JavaScript and JSON: by braces and brackets ----

enum class BraceState { Code, Comment, Template };

// Calls open() and close() for each brace or bracket of the line outside strings and comments;
// state carries a block comment or a template string to the next line.
template <typename Open, typename Close>
void scanBraces(const QString& text, BraceState& state, bool json, Open open, Close close) {
    const qsizetype n = text.size();
    qsizetype i = 0;
    while (i < n) {
        if (state == BraceState::Comment) {
            const qsizetype end = text.indexOf(QStringLiteral("*/"), i);
            if (end < 0) {
                return;
            }
            i = end + 2;
            state = BraceState::Code;
            continue;
        }
        if (state == BraceState::Template) {
            while (i < n && text[i] != u'`') {
                i += text[i] == u'\\' ? 2 : 1;
            }
            if (i >= n) {
                return;
            }
            ++i;
            state = BraceState::Code;
            continue;
        }
        const QChar c = text[i];
        if (c == u'/' && i + 1 < n && text[i + 1] == u'/') {
            return;
        }
        if (c == u'/' && i + 1 < n && text[i + 1] == u'*') {
            state = BraceState::Comment;
            i += 2;
            continue;
        }
        if (c == u'"' || c == u'\'') {
            // A quoted string ends at its quote or, unclosed, at the line's end.
            ++i;
            while (i < n && text[i] != c) {
                i += text[i] == u'\\' ? 2 : 1;
            }
            ++i;
            continue;
        }
        if (c == u'`' && !json) {
            state = BraceState::Template;
            ++i;
            continue;
        }
        if (c == u'{' || c == u'[') {
            open();
        } else if (c == u'}' || c == u']') {
            close();
        }
        ++i;
    }
}

std::vector<CodeFoldRegion> braceFoldRegions(const CodeLineSource& line, int count, bool json) {
    std::vector<int> ends(size_t(std::max(0, count)), -1);
    std::vector<int> open;
    BraceState state = BraceState::Code;
    for (int k = 0; k < count; ++k) {
        scanBraces(
            line(k), state, json, [&] { open.push_back(k); },
            [&] {
                // A closer without an opener is left alone.
                if (open.empty()) {
                    return;
                }
                const int start = open.back();
                open.pop_back();
                // The closing line stays in view; the line's outermost pair closes last.
                if (start < k) {
                    ends[size_t(start)] = std::max(ends[size_t(start)], k - 1);
                }
            });
    }
    // Openers never closed open no region.
    std::vector<CodeFoldRegion> regions;
    for (int k = 0; k < count; ++k) {
        if (ends[size_t(k)] > k) {
            regions.push_back({k, ends[size_t(k)]});
        }
    }
    return regions;
}

// Past this many lines a script's braces are not matched on every edit: it folds nothing.
constexpr int kMaxBraceLines = 50000;
// How far the gutter looks for a YAML line's first child.
constexpr int kYamlLookahead = 1000;

} // namespace

int yamlFoldEnd(const CodeLineSource& line, int count, int start, int lookahead) {
    return yamlScan(line, count, start, lookahead, false);
}

std::vector<CodeFoldRegion> codeFoldRegions(const QStringList& lines, CodeLanguage language) {
    const CodeLineSource line = [&](int i) { return lines[i]; };
    const int count = int(lines.size());
    if (language != CodeLanguage::Yaml) {
        return braceFoldRegions(line, count, language == CodeLanguage::Json);
    }
    std::vector<CodeFoldRegion> regions;
    for (int k = 0; k < count; ++k) {
        const int end = yamlFoldEnd(line, count, k);
        if (end > k) {
            regions.push_back({k, end});
        }
    }
    return regions;
}

// ---- CodeFolding ----

CodeFolding::CodeFolding(QObject* parent)
    : QObject(parent) {}

void CodeFolding::setTextDocument(QTextDocument* text) {
    if (m_text == text) {
        return;
    }
    if (m_text) {
        disconnect(m_text, nullptr, this, nullptr);
    }
    m_folds.clear();
    m_text = text;
    if (text) {
        // A document tells of its edits only once it has a layout (a TextArea's always has).
        text->documentLayout();
        connect(text, &QTextDocument::contentsChange, this, &CodeFolding::onContentsChange);
    }
    bump();
}

void CodeFolding::setLanguage(const QString& language) {
    const bool enabled = language == u"yaml" || language == u"javascript" || language == u"json";
    const CodeLanguage kind = language == u"javascript" ? CodeLanguage::JavaScript
                              : language == u"json"     ? CodeLanguage::Json
                                                        : CodeLanguage::Yaml;
    if (enabled == m_enabled && kind == m_language) {
        return;
    }
    // What a fold hides was found by the old language's rules; they stay folded.
    m_enabled = enabled;
    m_language = kind;
    bump();
}

void CodeFolding::setEditor(QObject* editor) {
    if (m_editor == editor) {
        return;
    }
    m_editor = editor;
    emit editorChanged();
}

void CodeFolding::bump() {
    ++m_revision;
    emit revisionChanged();
}

int CodeFolding::lineCount() const {
    int count = m_text ? m_text->blockCount() : 0;
    for (const Fold& fold : m_folds) {
        count += fold.count;
    }
    return count;
}

int CodeFolding::headerLine(const Fold& fold) const {
    return m_text ? m_text->findBlock(fold.anchor.position()).blockNumber() : -1;
}

const std::vector<CodeFoldRegion>& CodeFolding::braceRegions() {
    if (m_regionsRevision != m_revision) {
        m_regionsRevision = m_revision;
        m_regions.clear();
        const int count = m_text ? m_text->blockCount() : 0;
        if (count <= kMaxBraceLines) {
            // One pass over the blocks in order: the source is asked for lines 0, 1, 2 …
            QTextBlock block = m_text ? m_text->begin() : QTextBlock();
            const CodeLineSource line = [&](int) {
                const QString text = block.text();
                block = block.next();
                return text;
            };
            m_regions = braceFoldRegions(line, count, m_language == CodeLanguage::Json);
        }
    }
    return m_regions;
}

int CodeFolding::foldEnd(int viewLine) {
    if (!m_enabled || !m_text) {
        return -1;
    }
    if (m_language == CodeLanguage::Yaml) {
        const CodeLineSource line = [this](int i) { return m_text->findBlockByNumber(i).text(); };
        return yamlFoldEnd(line, m_text->blockCount(), viewLine);
    }
    const auto& regions = braceRegions();
    const auto it =
        std::lower_bound(regions.begin(), regions.end(), viewLine,
                         [](const CodeFoldRegion& r, int line) { return r.start < line; });
    return it != regions.end() && it->start == viewLine ? it->end : -1;
}

int CodeFolding::marker(int viewLine) {
    if (!m_text || viewLine < 0 || viewLine >= m_text->blockCount()) {
        return 0;
    }
    for (const Fold& fold : m_folds) {
        if (headerLine(fold) == viewLine) {
            return 2;
        }
    }
    if (!m_enabled) {
        return 0;
    }
    if (m_language == CodeLanguage::Yaml) {
        // Only the first child is looked for: the gutter asks for every line in view.
        const CodeLineSource line = [this](int i) { return m_text->findBlockByNumber(i).text(); };
        return yamlScan(line, m_text->blockCount(), viewLine, kYamlLookahead, true) > 0 ? 1 : 0;
    }
    return foldEnd(viewLine) > viewLine ? 1 : 0;
}

int CodeFolding::lineNumber(int viewLine) const {
    int line = viewLine;
    for (const Fold& fold : m_folds) {
        if (headerLine(fold) < viewLine) {
            line += fold.count;
        }
    }
    return line;
}

bool CodeFolding::toggle(int viewLine) {
    if (!m_text) {
        return false;
    }
    for (size_t i = 0; i < m_folds.size(); ++i) {
        if (headerLine(m_folds[i]) == viewLine) {
            unfold(i);
            return true;
        }
    }
    const int end = foldEnd(viewLine);
    if (end <= viewLine) {
        return false;
    }
    const QTextBlock header = m_text->findBlockByNumber(viewLine);
    const QTextBlock last = m_text->findBlockByNumber(end);
    // The folded lines, with the lines of folds inside them.
    QStringList lines;
    int count = 0;
    for (QTextBlock block = header.next(); block.isValid(); block = block.next()) {
        lines << block.text();
        ++count;
        const int number = block.blockNumber();
        for (auto it = m_folds.begin(); it != m_folds.end();) {
            if (headerLine(*it) == number) {
                lines << it->lines;
                count += it->count;
                it = m_folds.erase(it);
            } else {
                ++it;
            }
        }
        if (block == last) {
            break;
        }
    }
    // Whole lines with their line breaks; at the end of the text, the break before them.
    const QTextBlock after = last.next();
    const int from =
        after.isValid() ? header.next().position() : header.position() + header.length() - 1;
    const int to = after.isValid() ? after.position() : last.position() + last.length() - 1;
    m_editing = true;
    QTextCursor cursor(m_text);
    cursor.setPosition(from);
    cursor.setPosition(to, QTextCursor::KeepAnchor);
    cursor.removeSelectedText();
    m_editing = false;
    m_text->clearUndoRedoStacks();
    QTextCursor anchor(m_text);
    anchor.setPosition(header.position());
    m_folds.push_back({anchor, lines.join(u'\n'), count, false});
    bump();
    emit foldsChanged();
    return true;
}

void CodeFolding::unfold(size_t index) {
    const Fold fold = m_folds[index];
    m_folds.erase(m_folds.begin() + qsizetype(index));
    const QTextBlock header = m_text->findBlock(fold.anchor.position());
    const QTextBlock next = header.next();
    int selectionStart = -1;
    int selectionEnd = -1;
    if (m_editor) {
        selectionStart = m_editor->property("selectionStart").toInt();
        selectionEnd = m_editor->property("selectionEnd").toInt();
    }
    // Before the next line, so that the header's end (where a caret may stand) stays put.
    const int at = next.isValid() ? next.position() : header.position() + header.length() - 1;
    m_editing = true;
    QTextCursor cursor(m_text);
    cursor.setPosition(at);
    cursor.insertText(next.isValid() ? fold.lines + u'\n' : u'\n' + fold.lines);
    m_editing = false;
    m_text->clearUndoRedoStacks();
    // At the end of the text the insertion carried a caret at the header's end along.
    if (!next.isValid() && m_editor && (selectionStart == at || selectionEnd == at)) {
        QMetaObject::invokeMethod(m_editor, "select", Q_ARG(int, selectionStart),
                                  Q_ARG(int, selectionEnd));
    }
    bump();
    emit foldsChanged();
}

void CodeFolding::unfoldAll() {
    while (!m_folds.empty()) {
        unfold(m_folds.size() - 1);
    }
}

bool CodeFolding::keyLeavesText(int key, int modifiers) {
    switch (key) {
    case Qt::Key_Left:
    case Qt::Key_Right:
    case Qt::Key_Up:
    case Qt::Key_Down:
    case Qt::Key_Home:
    case Qt::Key_End:
    case Qt::Key_PageUp:
    case Qt::Key_PageDown:
    case Qt::Key_Shift:
    case Qt::Key_Control:
    case Qt::Key_Alt:
    case Qt::Key_Meta:
    case Qt::Key_Escape:
        return true;
    default:
        break;
    }
    const QKeyEvent event(QEvent::KeyPress, key, Qt::KeyboardModifiers(modifiers));
    return event.matches(QKeySequence::Find) || event.matches(QKeySequence::Save) ||
           event.matches(QKeySequence::SelectAll);
}

bool CodeFolding::unfoldTouching(int from, int to) {
    if (!m_text) {
        return false;
    }
    bool unfolded = false;
    for (bool again = true; again;) {
        again = false;
        for (size_t i = 0; i < m_folds.size(); ++i) {
            const QTextBlock header = m_text->findBlock(m_folds[i].anchor.position());
            const int start = header.position();
            const int end = start + header.length() - 1;
            // The line's end is where Delete joins the next line in view to it.
            if (from <= end && to >= start) {
                unfold(i);
                unfolded = again = true;
                break;
            }
        }
    }
    return unfolded;
}

void CodeFolding::clear() {
    if (m_folds.empty()) {
        return;
    }
    m_folds.clear();
    bump();
    emit foldsChanged();
}

QString CodeFolding::text() const {
    if (!m_text) {
        return {};
    }
    if (m_folds.empty()) {
        return m_text->toPlainText();
    }
    std::vector<std::pair<int, const Fold*>> headers;
    for (const Fold& fold : m_folds) {
        headers.emplace_back(headerLine(fold), &fold);
    }
    std::stable_sort(headers.begin(), headers.end(),
                     [](const auto& a, const auto& b) { return a.first < b.first; });
    QString text;
    auto next = headers.begin();
    for (QTextBlock block = m_text->begin(); block.isValid(); block = block.next()) {
        if (block != m_text->begin()) {
            text += u'\n';
        }
        text += block.text();
        for (; next != headers.end() && next->first == block.blockNumber(); ++next) {
            text += u'\n';
            text += next->second->lines;
        }
    }
    // As QTextDocument::toPlainText gives it.
    text.replace(QChar::Nbsp, u' ');
    text.replace(QChar::LineSeparator, u'\n');
    return text;
}

void CodeFolding::onContentsChange(int position, int removed, int added) {
    Q_UNUSED(removed);
    if (m_editing) {
        return;
    }
    bool broken = false;
    for (Fold& fold : m_folds) {
        const QTextBlock header = m_text->findBlock(fold.anchor.position());
        const int start = header.position();
        const int end = start + header.length() - 1;
        if (fold.anchor.position() != start ||
            (position <= end && position + std::max(added, 1) > start)) {
            fold.broken = broken = true;
        }
    }
    bump();
    // Not while the document is still telling everyone of this edit.
    if (broken && !m_checkPending) {
        m_checkPending = true;
        QTimer::singleShot(0, this, &CodeFolding::unfoldBroken);
    }
}

void CodeFolding::unfoldBroken() {
    m_checkPending = false;
    for (size_t i = m_folds.size(); i-- > 0;) {
        if (i < m_folds.size() && m_folds[i].broken) {
            unfold(i);
        }
    }
}

} // namespace app::kit
