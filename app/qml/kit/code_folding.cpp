/*
 * Finds the foldable regions of YAML, JavaScript and JSON text and keeps the set of folded ones
 * for a view. YAML regions follow from indentation, found line by line on demand; the others come
 * from matching braces over the whole text, cached until the revision changes. CodeFolding
 * observes its text and stores folds sorted by header and never nested, with m_hiddenLines as the
 * sum of the lines they hide. The header line stays visible, and the methods that map between rows
 * and lines rest on this order. A change of text, language or folds has to end in bump(), which
 * outdates the cache and informs the view.
 */
#include "kit/code_folding.h"

#include <algorithm>

namespace app::kit {

namespace {

// ---- YAML: by indentation ----

int yamlIndent(const QString& text) {
    // Only spaces count as indentation; a line starting with a tab has indent 0.
    int indent = 0;
    while (indent < text.size() && text[indent] == u' ') {
        ++indent;
    }
    return indent;
}

bool isYamlBlank(const QString& text, int indent) {
    // Other white space counts as blank too, so spaces followed by a tab make a blank line. An
    // indent equal to the length gives true.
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
    // The character after the dash decides: "---" and "-x" are not entries, so a document marker
    // at the header's indentation ends the region.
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
    // Blank lines and comments can lie inside a region but never head one.
    if (isYamlBlank(header, indent) || isYamlComment(header, indent)) {
        return -1;
    }
    const bool headerDash = isYamlDash(header, indent);
    int last = -1;
    bool child = false;
    for (int k = start + 1; k < count; ++k) {
        // The limit applies only until the first child is found, and blank lines and comments use
        // it up as well. A lookahead of 0 means no limit.
        if (!child && lookahead > 0 && k - start > lookahead) {
            return -1;
        }
        const QString text = line(k);
        const int own = yamlIndent(text);
        if (isYamlBlank(text, own)) {
            // A blank line does not move last, so blank lines trailing the region stay visible;
            // those between two children are covered by the later child.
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
        // After "items:" an entry "- a" at the same column belongs to it. After the header "- a",
        // the next "- b" is a sibling and ends the region.
        if (!belongs) {
            break;
        }
        if (firstChildOnly) {
            return k;
        }
        child = true;
        last = k;
    }
    // Indented comments alone set last but not child, and a header with nothing else under it does
    // not fold.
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
            // Without an end mark the rest of the line is comment, and state stays Comment for the
            // next line.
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
                // An escape takes the next character with it, so an escaped backtick does not
                // close the template. The step of 2 can land one past the end, hence the >= below.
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
        // In JSON a backtick is an ordinary character; treating it as a template would swallow the
        // braces after it.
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
    // Indexed by the opening line: the last line its region hides, or -1 while nothing has closed
    // there.
    std::vector<int> ends(size_t(std::max(0, count)), -1);
    // Line numbers of the openers not yet closed, innermost on top.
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
        // A closer on the very next line gives an end equal to k: nothing would be hidden, so
        // there is no region.
        if (ends[size_t(k)] > k) {
            regions.push_back({k, ends[size_t(k)]});
        }
    }
    // The regions come out in ascending order of start, which the binary search in foldEnd relies
    // on.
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

CodeFolding::~CodeFolding() {
    // The text may outlive the folding and must not call an observer that is gone.
    if (m_text) {
        m_text->removeObserver(this);
    }
}

void CodeFolding::setText(CodeText* text) {
    if (m_text == text) {
        return;
    }
    if (m_text) {
        m_text->removeObserver(this);
    }
    m_text = text;
    if (text) {
        text->addObserver(this);
    }
    const bool hadFolds = !m_folds.empty();
    // Folds are line numbers of the old text and mean nothing in the new one.
    m_folds.clear();
    m_hiddenLines = 0;
    bump();
    if (hadFolds) {
        emit foldsChanged();
    }
}

void CodeFolding::setLanguage(const QString& language) {
    // An unknown language leaves kind at Yaml, so enabled is compared too: it alone tells "yaml"
    // from no language.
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

void CodeFolding::bump() {
    // The revision is the key of the cache in braceRegions. Callers update the folds and
    // m_hiddenLines first, since a receiver of the signal may ask for rows at once.
    ++m_revision;
    emit revisionChanged();
}

int CodeFolding::rowCount() const {
    return lineCount() - m_hiddenLines;
}

int CodeFolding::rowToLine(int row) const {
    int line = row;
    for (const Fold& fold : m_folds) {
        if (fold.header >= line) {
            break;
        }
        line += fold.last - fold.header;
    }
    return line;
}

int CodeFolding::lineToRow(int line) const {
    int row = line;
    for (const Fold& fold : m_folds) {
        if (fold.header >= line) {
            break;
        }
        if (line <= fold.last) {
            return row - (line - fold.header);
        }
        row -= fold.last - fold.header;
    }
    return row;
}

const CodeFolding::Fold* CodeFolding::foldAt(int line) const {
    // The pointer leads into m_folds and is valid only until the folds change.
    const auto it = std::lower_bound(m_folds.begin(), m_folds.end(), line,
                                     [](const Fold& f, int l) { return f.header < l; });
    return it != m_folds.end() && it->header == line ? &*it : nullptr;
}

bool CodeFolding::isHidden(int line) const {
    // The fold before the first header at or after line is the only one that can cover it, because
    // folds do not overlap. A header itself is not hidden.
    const auto it = std::lower_bound(m_folds.begin(), m_folds.end(), line,
                                     [](const Fold& f, int l) { return f.header < l; });
    return it != m_folds.begin() && line <= std::prev(it)->last;
}

int CodeFolding::nextShownLine(int line) const {
    const Fold* fold = foldAt(line);
    // Expects a shown line. After the last one the result is past the end of the text, which the
    // caller has to check.
    return (fold ? fold->last : line) + 1;
}

int CodeFolding::previousShownLine(int line) const {
    const int before = line - 1;
    if (before < 0) {
        return -1;
    }
    const auto it = std::lower_bound(m_folds.begin(), m_folds.end(), before,
                                     [](const Fold& f, int l) { return f.header < l; });
    if (it != m_folds.begin() && before <= std::prev(it)->last) {
        return std::prev(it)->header;
    }
    return before;
}

// Needs a text, which foldEnd checks before calling. The reference holds until a later revision is
// computed.
const std::vector<CodeFoldRegion>& CodeFolding::braceRegions() {
    if (m_regionsRevision != m_revision) {
        // Stored before the line count is tested, so that a text over the limit is remembered as
        // having no regions.
        m_regionsRevision = m_revision;
        m_regions.clear();
        const int count = lineCount();
        if (count <= kMaxBraceLines) {
            const CodeLineSource line = [this](int i) { return m_text->lineText(i); };
            m_regions = braceFoldRegions(line, count, m_language == CodeLanguage::Json);
        }
    }
    return m_regions;
}

int CodeFolding::foldEnd(int line) {
    if (!m_enabled || !m_text) {
        return -1;
    }
    if (m_language == CodeLanguage::Yaml) {
        const CodeLineSource source = [this](int i) { return m_text->lineText(i); };
        return yamlFoldEnd(source, lineCount(), line);
    }
    const auto& regions = braceRegions();
    const auto it = std::lower_bound(regions.begin(), regions.end(), line,
                                     [](const CodeFoldRegion& r, int l) { return r.start < l; });
    return it != regions.end() && it->start == line ? it->end : -1;
}

// Answers 0 for nothing, 1 for a line that can be folded and 2 for a folded one.
int CodeFolding::marker(int row) {
    if (!m_text || row < 0 || row >= rowCount()) {
        return 0;
    }
    const int line = rowToLine(row);
    // Tested before m_enabled, so folds left over from an earlier language keep their marker and
    // can still be opened.
    if (foldAt(line)) {
        return 2;
    }
    if (!m_enabled) {
        return 0;
    }
    if (m_language == CodeLanguage::Yaml) {
        // Only the first child is looked for: the gutter asks for every row in view.
        const CodeLineSource source = [this](int i) { return m_text->lineText(i); };
        // A child's line number is at least 1, as it follows the header, and -1 means none; > 0
        // separates the two.
        return yamlScan(source, lineCount(), line, kYamlLookahead, true) > 0 ? 1 : 0;
    }
    return foldEnd(line) > line ? 1 : 0;
}

bool CodeFolding::toggle(int row) {
    if (!m_text || row < 0 || row >= rowCount()) {
        return false;
    }
    const int line = rowToLine(row);
    // Also the place where a new fold belongs in the order. foldEnd leaves m_folds alone, so the
    // iterator is still valid after that call.
    const auto at = std::lower_bound(m_folds.begin(), m_folds.end(), line,
                                     [](const Fold& f, int l) { return f.header < l; });
    if (at != m_folds.end() && at->header == line) {
        m_hiddenLines -= at->last - at->header;
        m_folds.erase(at);
    } else {
        const int end = foldEnd(line);
        if (end <= line) {
            return false;
        }
        // Folds inside the region go with it: unfolding it shows its lines unfolded.
        auto inner = at;
        while (inner != m_folds.end() && inner->header <= end) {
            // What the inner folds hid is taken off before the whole region is added. Folding 1 to
            // 6 around a fold 3 to 4 takes the count from 1 to 0 and then to 5.
            m_hiddenLines -= inner->last - inner->header;
            ++inner;
        }
        const auto kept = m_folds.erase(at, inner);
        m_folds.insert(kept, Fold{line, end});
        m_hiddenLines += end - line;
    }
    bump();
    emit foldsChanged();
    return true;
}

void CodeFolding::unfoldAll() {
    clear();
}

// from and to are text offsets, and touching either end of a fold is enough. Returns whether a
// fold was opened.
bool CodeFolding::unfoldTouching(int from, int to) {
    if (!m_text || m_folds.empty()) {
        return false;
    }
    const int before = int(m_folds.size());
    std::erase_if(m_folds, [&](const Fold& fold) {
        const int start = m_text->lineStart(fold.header);
        // The last folded line's break, where Backspace at the next row joins it.
        const int end = m_text->lineEnd(fold.last);
        if (from <= end && to >= start) {
            // remove_if inside erase_if tests each fold exactly once, so the subtraction happens
            // once per opened fold.
            m_hiddenLines -= fold.last - fold.header;
            return true;
        }
        return false;
    });
    if (int(m_folds.size()) == before) {
        return false;
    }
    bump();
    emit foldsChanged();
    return true;
}

void CodeFolding::clear() {
    if (m_folds.empty()) {
        return;
    }
    m_folds.clear();
    m_hiddenLines = 0;
    bump();
    emit foldsChanged();
}

void CodeFolding::codeTextReset() {
    const bool hadFolds = !m_folds.empty();
    m_folds.clear();
    m_hiddenLines = 0;
    // Needed without folds too: the cached brace regions describe the text before the reset.
    bump();
    if (hadFolds) {
        emit foldsChanged();
    }
}

void CodeFolding::codeTextChanged(const CodeTextChange& change) {
    // An edit of a fold's lines opens it; the folds after the edit move with their lines.
    const int first = change.firstLine;
    const int last = change.lastOldLine();
    bool dropped = false;
    std::erase_if(m_folds, [&](Fold& fold) {
        if (fold.last < first) {
            return false;
        }
        if (fold.header > last) {
            // Both ends move by the same amount, so m_hiddenLines stays right and foldsChanged is
            // not emitted for a mere shift.
            fold.header += change.lineDelta();
            fold.last += change.lineDelta();
            return false;
        }
        m_hiddenLines -= fold.last - fold.header;
        dropped = true;
        return true;
    });
    // Runs for every edit, since even one outside all folds can change which lines are foldable.
    bump();
    if (dropped) {
        emit foldsChanged();
    }
}

} // namespace app::kit
