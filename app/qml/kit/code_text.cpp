#include "kit/code_text.h"

#include <algorithm>

namespace app::kit {

namespace {

// An insertion of more lines than this keeps its string, and its lines view into it: a pasted or
// imported text costs one copy, not one string per line.
constexpr int kOwnedLinesAtMost = 16;

} // namespace

CodeText::CodeText(QObject* parent)
    : QObject(parent) {
    m_lines.emplace_back();
    m_starts.push_back(0);
}

CodeText::~CodeText() = default;

void CodeText::addObserver(CodeTextObserver* observer) {
    if (std::find(m_observers.begin(), m_observers.end(), observer) == m_observers.end()) {
        m_observers.push_back(observer);
    }
}

void CodeText::removeObserver(CodeTextObserver* observer) {
    std::erase(m_observers, observer);
}

void CodeText::splitInto(const QString& text, std::vector<QString>& lines) {
    const QStringView all(text);
    qsizetype breaks = 0;
    for (qsizetype at = all.indexOf(u'\n'); at >= 0; at = all.indexOf(u'\n', at + 1)) {
        ++breaks;
    }
    lines.reserve(lines.size() + size_t(breaks) + 1);
    const bool viewed = breaks >= kOwnedLinesAtMost;
    if (viewed) {
        m_buffers.push_back(text);
    }
    // The kept copy shares the caller's data: its characters stay where they are.
    const QChar* data = viewed ? m_buffers.back().constData() : text.constData();
    qsizetype start = 0;
    for (;;) {
        const qsizetype end = all.indexOf(u'\n', start);
        const qsizetype stop = end < 0 ? all.size() : end;
        if (viewed) {
            lines.push_back(QString::fromRawData(data + start, stop - start));
        } else {
            lines.push_back(text.mid(start, stop - start));
        }
        if (end < 0) {
            break;
        }
        start = end + 1;
    }
}

void CodeText::setText(const QString& given) {
    // given may be a string this text keeps.
    const QString text = given;
    m_buffers.clear();
    std::vector<QString> lines;
    splitInto(text, lines);
    m_lines = std::move(lines);
    m_starts.resize(m_lines.size());
    int position = 0;
    int longest = 0;
    for (size_t i = 0; i < m_lines.size(); ++i) {
        m_starts[i] = position;
        const int size = int(m_lines[i].size());
        position += size + 1;
        longest = std::max(longest, size);
    }
    m_length = int(text.size());
    m_longest = longest;
    m_whole = text;
    m_wholeValid = true;
    clearHistory();
    for (CodeTextObserver* observer : std::vector(m_observers)) {
        observer->codeTextReset();
    }
    emit reset();
}

QString CodeText::text() const {
    if (!m_wholeValid) {
        QString whole;
        whole.reserve(m_length);
        for (size_t i = 0; i < m_lines.size(); ++i) {
            if (i > 0) {
                whole += u'\n';
            }
            whole += m_lines[i];
        }
        m_whole = std::move(whole);
        m_wholeValid = true;
    }
    return m_whole;
}

bool CodeText::equals(const QString& text) const {
    if (text.size() != m_length) {
        return false;
    }
    if (m_wholeValid) {
        return m_whole == text;
    }
    for (size_t i = 0; i < m_lines.size(); ++i) {
        const qsizetype start = m_starts[i];
        if (m_lines[i] != QStringView(text).mid(start, m_lines[i].size()) ||
            (i + 1 < m_lines.size() && text[start + m_lines[i].size()] != u'\n')) {
            return false;
        }
    }
    return true;
}

int CodeText::lineAt(int position) const {
    const auto it = std::upper_bound(m_starts.begin(), m_starts.end(), position);
    return std::max(0, int(it - m_starts.begin()) - 1);
}

QString CodeText::slice(int from, int to) const {
    from = std::clamp(from, 0, m_length);
    to = std::clamp(to, from, m_length);
    if (from == to) {
        return {};
    }
    if (m_wholeValid) {
        return m_whole.mid(from, to - from);
    }
    QString out;
    out.reserve(to - from);
    const int first = lineAt(from);
    const int last = lineAt(to);
    for (int i = first; i <= last; ++i) {
        const int start = lineStart(i);
        const int a = std::max(from, start) - start;
        const int b = std::min(to, lineEnd(i)) - start;
        if (b > a) {
            out += line(i).mid(a, b - a);
        }
        if (i < last) {
            out += u'\n';
        }
    }
    return out;
}

void CodeText::replace(int from, int to, const QString& text, CodeEditMerge merge) {
    from = std::clamp(from, 0, m_length);
    to = std::clamp(to, from, m_length);
    if (from == to && text.isEmpty()) {
        return;
    }
    const bool hadUndo = canUndo();
    const bool hadRedo = canRedo();
    if (m_undone > 0) {
        m_history.resize(m_history.size() - size_t(m_undone));
        m_undone = 0;
    }
    const QString removed = slice(from, to);
    bool merged = false;
    if (merge != CodeEditMerge::None && m_mergeable && !m_history.empty()) {
        Step& last = m_history.back();
        if (merge == CodeEditMerge::Typing && last.merge == merge && removed.isEmpty() &&
            last.position + last.added.size() == from && !text.contains(u'\n')) {
            last.added += text;
            merged = true;
        } else if (merge == CodeEditMerge::Erasing && last.merge == merge && text.isEmpty() &&
                   last.added.isEmpty()) {
            if (to == last.position) {
                last.removed.prepend(removed);
                last.position = from;
                merged = true;
            } else if (from == last.position) {
                last.removed += removed;
                merged = true;
            }
        }
    }
    if (!merged) {
        m_history.push_back({from, removed, text, merge});
    }
    m_mergeable = merge != CodeEditMerge::None;
    apply(from, to, text);
    if (!merged || hadUndo != canUndo() || hadRedo != canRedo()) {
        emit historyChanged();
    }
}

void CodeText::apply(int from, int to, const QString& text) {
    const int first = lineAt(from);
    const int last = lineAt(to);
    const QStringView head = line(first).left(from - lineStart(first));
    const QStringView tail = line(last).mid(to - lineStart(last));
    int removedLongest = 0;
    for (int i = first; i <= last; ++i) {
        removedLongest = std::max(removedLongest, lineLength(i));
    }
    std::vector<QString> fresh;
    if (head.isEmpty() && tail.isEmpty()) {
        splitInto(text, fresh);
    } else {
        QString joined;
        joined.reserve(head.size() + text.size() + tail.size());
        joined += head;
        joined += text;
        joined += tail;
        splitInto(joined, fresh);
    }
    const int start = lineStart(first);
    const int oldCount = last - first + 1;
    const int newCount = int(fresh.size());
    const auto at = m_lines.begin() + first;
    if (newCount == oldCount) {
        std::move(fresh.begin(), fresh.end(), at);
    } else {
        m_lines.erase(at, at + oldCount);
        m_lines.insert(m_lines.begin() + first, std::make_move_iterator(fresh.begin()),
                       std::make_move_iterator(fresh.end()));
        const auto startsAt = m_starts.begin() + first;
        if (newCount > oldCount) {
            m_starts.insert(startsAt, size_t(newCount - oldCount), 0);
        } else {
            m_starts.erase(startsAt, startsAt + (oldCount - newCount));
        }
    }
    int position = start;
    for (int i = first; i < first + newCount; ++i) {
        m_starts[size_t(i)] = position;
        position += lineLength(i) + 1;
    }
    const int delta = int(text.size()) - (to - from);
    for (size_t i = size_t(first + newCount); i < m_starts.size(); ++i) {
        m_starts[i] += delta;
    }
    m_length += delta;
    int freshLongest = 0;
    for (int i = first; i < first + newCount; ++i) {
        freshLongest = std::max(freshLongest, lineLength(i));
    }
    if (freshLongest >= m_longest) {
        m_longest = freshLongest;
    } else if (removedLongest >= m_longest) {
        int longest = 0;
        for (const QString& each : m_lines) {
            longest = std::max(longest, int(each.size()));
        }
        m_longest = longest;
    }
    m_whole.clear();
    m_wholeValid = false;
    const CodeTextChange change{from,  to - from,    int(text.size()),
                                first, oldCount - 1, newCount - 1};
    for (CodeTextObserver* observer : std::vector(m_observers)) {
        observer->codeTextChanged(change);
    }
    emit changed(change);
}

int CodeText::undo() {
    if (!canUndo()) {
        return -1;
    }
    const Step step = m_history[m_history.size() - 1 - size_t(m_undone)];
    ++m_undone;
    m_mergeable = false;
    apply(step.position, step.position + int(step.added.size()), step.removed);
    emit historyChanged();
    return step.position + int(step.removed.size());
}

int CodeText::redo() {
    if (!canRedo()) {
        return -1;
    }
    const Step step = m_history[m_history.size() - size_t(m_undone)];
    --m_undone;
    m_mergeable = false;
    apply(step.position, step.position + int(step.removed.size()), step.added);
    emit historyChanged();
    return step.position + int(step.added.size());
}

void CodeText::clearHistory() {
    m_mergeable = false;
    if (m_history.empty()) {
        return;
    }
    m_history.clear();
    m_undone = 0;
    emit historyChanged();
}

} // namespace app::kit
