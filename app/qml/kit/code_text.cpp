/*
 * Keeps an editable text as lines, each a reference to a place in a shared string, so that an edit
 * rebuilds just the lines it touches. m_refs says where a line's characters are, m_starts where
 * the line begins in the whole text; both have one entry per line and must change together.
 * setText replaces everything and drops the history. replace records a step and, like undo and
 * redo, hands the change to apply, which updates the index, then tells the observers, then emits
 * changed. The joined text is cached in m_whole until the next edit.
 */
#include "kit/code_text.h"

#include <algorithm>

namespace app::kit {

CodeText::CodeText(QObject* parent)
    : QObject(parent) {
    // Even an empty text has one line, starting at 0.
    m_refs.emplace_back();
    m_starts.push_back(0);
}

CodeText::~CodeText() = default;

// Adding an observer twice has no effect. It is kept as a plain pointer and not owned, so it must
// be removed before it is destroyed.
void CodeText::addObserver(CodeTextObserver* observer) {
    if (std::find(m_observers.begin(), m_observers.end(), observer) == m_observers.end()) {
        m_observers.push_back(observer);
    }
}

void CodeText::removeObserver(CodeTextObserver* observer) {
    std::erase(m_observers, observer);
}

QStringView CodeText::line(int index) const {
    const LineRef& ref = m_refs[size_t(index)];
    if (ref.buffer < 0) {
        return {};
    }
    return QStringView(m_buffers[size_t(ref.buffer)].text).mid(ref.offset, lineLength(index));
}

// The string wraps the kept characters without copying them. It holds only until an edit or
// setText lets go of the line's buffer, so a caller that keeps it longer needs a deep copy.
QString CodeText::lineText(int index) const {
    const QStringView view = line(index);
    return view.isEmpty() ? QString() : QString::fromRawData(view.data(), view.size());
}

// Counts the room reserved for the index, not the characters or the undo history.
qsizetype CodeText::indexBytes() const {
    return qsizetype(m_refs.capacity() * sizeof(LineRef) + m_starts.capacity() * sizeof(int) +
                     m_buffers.capacity() * sizeof(Buffer) +
                     m_freeBuffers.capacity() * sizeof(int));
}

// Appends one entry per line to refs and lengths. The buffer's use count is its number of lines,
// which release counts down again: "a\nb" gives one buffer with 2 uses, offsets 0 and 2 and
// lengths 1 and 1. An empty text gives one line with buffer -1 and takes no slot.
void CodeText::splitInto(const QString& text, std::vector<LineRef>& refs,
                         std::vector<int>& lengths) {
    const QStringView all(text);
    const size_t count = size_t(all.count(u'\n')) + 1;
    refs.reserve(refs.size() + count);
    lengths.reserve(lengths.size() + count);
    int buffer = -1;
    if (!text.isEmpty()) {
        if (m_freeBuffers.empty()) {
            buffer = int(m_buffers.size());
            m_buffers.emplace_back();
        } else {
            buffer = m_freeBuffers.back();
            m_freeBuffers.pop_back();
        }
        // The kept copy shares the caller's data: no characters are copied.
        m_buffers[size_t(buffer)] = {text, int(count)};
    }
    qsizetype start = 0;
    for (;;) {
        const qsizetype end = all.indexOf(u'\n', start);
        const qsizetype stop = end < 0 ? all.size() : end;
        refs.push_back({buffer, int(start)});
        lengths.push_back(int(stop - start));
        if (end < 0) {
            break;
        }
        start = end + 1;
    }
}

void CodeText::release(int first, int last) {
    for (int i = first; i <= last; ++i) {
        const int buffer = m_refs[size_t(i)].buffer;
        if (buffer >= 0 && --m_buffers[size_t(buffer)].uses == 0) {
            // The slot stays in place for reuse, as erasing it would shift the buffer numbers that
            // other lines hold.
            m_buffers[size_t(buffer)].text = QString();
            m_freeBuffers.push_back(buffer);
        }
    }
}

// Needs no CodeText, just the characters. "ab\n\ncde" gives the starts 0, 3 and 4 and a longest
// line of 3; an empty text gives the single start 0.
CodeLineScan CodeLineScan::of(QStringView text) {
    CodeLineScan scan;
    // About one line in 40 characters for a profile; a guess, not a bound.
    scan.starts.reserve(size_t(text.size() / 40 + 1));
    qsizetype start = 0;
    for (;;) {
        scan.starts.push_back(int(start));
        const qsizetype end = text.indexOf(u'\n', start);
        const qsizetype stop = end < 0 ? text.size() : end;
        scan.longest = std::max(scan.longest, int(stop - start));
        if (end < 0) {
            break;
        }
        start = end + 1;
    }
    // The starts are kept as the text's index: no room beyond its lines.
    scan.starts.shrink_to_fit();
    return scan;
}

void CodeText::setText(const QString& text) {
    setText(text, CodeLineScan::of(text));
}

// scan must come from this same text: its starts and longest line are taken over unchecked.
void CodeText::setText(const QString& given, CodeLineScan scan) {
    // given may be a string this text keeps.
    const QString text = given;
    m_buffers.clear();
    m_freeBuffers.clear();
    int buffer = -1;
    if (!text.isEmpty()) {
        // The kept copy shares the caller's data: no characters are copied.
        buffer = 0;
        m_buffers.push_back({text, int(scan.starts.size())});
    }
    // In the loaded string, a line starts where its characters do.
    m_refs.resize(scan.starts.size());
    for (size_t i = 0; i < scan.starts.size(); ++i) {
        m_refs[i] = {buffer, scan.starts[i]};
    }
    m_starts = std::move(scan.starts);
    m_length = int(text.size());
    m_longest = scan.longest;
    m_whole = text;
    m_wholeValid = true;
    clearHistory();
    // The loop runs over a copy, so that a callback adding or removing an observer does not upset
    // the iteration.
    for (CodeTextObserver* observer : std::vector(m_observers)) {
        observer->codeTextReset();
    }
    emit reset();
}

// Joins the lines on the first call after an edit; later calls return the same string until apply
// drops it.
QString CodeText::text() const {
    if (!m_wholeValid) {
        QString whole;
        whole.reserve(m_length);
        for (int i = 0; i < lineCount(); ++i) {
            if (i > 0) {
                whole += u'\n';
            }
            whole += line(i);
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
    // Compares line by line, breaks included, rather than build the joined text just for this.
    for (int i = 0; i < lineCount(); ++i) {
        const qsizetype start = m_starts[size_t(i)];
        const QStringView each = line(i);
        if (each != QStringView(text).mid(start, each.size()) ||
            (i + 1 < lineCount() && text[start + each.size()] != u'\n')) {
            return false;
        }
    }
    return true;
}

int CodeText::lineAt(int position) const {
    const auto it = std::upper_bound(m_starts.begin(), m_starts.end(), position);
    return std::max(0, int(it - m_starts.begin()) - 1);
}

// Positions out of range are clamped, and a to before from gives an empty string.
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
    // A new edit ends the chance to redo: the undone steps lie at the end of the history and are
    // cut off.
    if (m_undone > 0) {
        m_history.resize(m_history.size() - size_t(m_undone));
        m_undone = 0;
    }
    // Has to be read before apply, which replaces these characters.
    const QString removed = slice(from, to);
    bool merged = false;
    if (merge != CodeEditMerge::None && m_mergeable && !m_history.empty()) {
        Step& last = m_history.back();
        // Typing joins the last step when it goes on right where that step's text ends: "a" at 5,
        // then "b" at 6, is one step "ab" at 5. A line break or replaced text starts a new step.
        if (merge == CodeEditMerge::Typing && last.merge == merge && removed.isEmpty() &&
            last.position + last.added.size() == from && !text.contains(u'\n')) {
            last.added += text;
            merged = true;
        } else if (merge == CodeEditMerge::Erasing && last.merge == merge && text.isEmpty() &&
                   last.added.isEmpty()) {
            // Erasing backwards ends where the last step began, so its text goes in front: in
            // "abc", removing "c" at 2, then "b" at 1, leaves "bc" at 1. Erasing forwards stays at
            // the same position and appends.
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

// Changes text and index without touching the history, so undo and redo can use it too. from and
// to must already lie within the text. Example: in "ab\ncd", putting "X\nY\nZ" over 1 to 4 joins
// "a" and "d" to it, turns 2 lines into 3 and gives the starts 0, 3 and 5.
void CodeText::apply(int from, int to, const QString& text) {
    const int first = lineAt(from);
    const int last = lineAt(to);
    const QStringView head = line(first).left(from - lineStart(first));
    const QStringView tail = line(last).mid(to - lineStart(last));
    int removedLongest = 0;
    for (int i = first; i <= last; ++i) {
        removedLongest = std::max(removedLongest, lineLength(i));
    }
    // The new lines view into one string: the edit's text with the rest of the lines it
    // touched. It is made before their old strings may go.
    QString joined = text;
    if (!head.isEmpty() || !tail.isEmpty()) {
        joined = QString();
        joined.reserve(head.size() + text.size() + tail.size());
        joined += head;
        joined += text;
        joined += tail;
    }
    // Comes before splitInto, so that a slot freed here can be used again at once.
    release(first, last);
    std::vector<LineRef> fresh;
    std::vector<int> lengths;
    splitInto(joined, fresh, lengths);
    const int start = lineStart(first);
    const int oldCount = last - first + 1;
    const int newCount = int(fresh.size());
    const auto at = m_refs.begin() + first;
    if (newCount == oldCount) {
        std::copy(fresh.begin(), fresh.end(), at);
    } else {
        m_refs.erase(at, at + oldCount);
        m_refs.insert(m_refs.begin() + first, fresh.begin(), fresh.end());
        const auto startsAt = m_starts.begin() + first;
        // Grows or shrinks by the difference alone; the loop below writes the real starts of the
        // new lines.
        if (newCount > oldCount) {
            m_starts.insert(startsAt, size_t(newCount - oldCount), 0);
        } else {
            m_starts.erase(startsAt, startsAt + (oldCount - newCount));
        }
    }
    int position = start;
    int freshLongest = 0;
    for (int i = 0; i < newCount; ++i) {
        m_starts[size_t(first + i)] = position;
        position += lengths[size_t(i)] + 1;
        freshLongest = std::max(freshLongest, lengths[size_t(i)]);
    }
    const int delta = int(text.size()) - (to - from);
    // Lines below the edit just move. Their refs stay as they are, since offsets count within
    // their own buffers.
    for (size_t i = size_t(first + newCount); i < m_starts.size(); ++i) {
        m_starts[i] += delta;
    }
    m_length += delta;
    // A full search is needed just when a line of the greatest length was replaced by shorter
    // ones, as another may be as long.
    if (freshLongest >= m_longest) {
        m_longest = freshLongest;
    } else if (removedLongest >= m_longest) {
        int longest = 0;
        for (int i = 0; i < lineCount(); ++i) {
            longest = std::max(longest, lineLength(i));
        }
        m_longest = longest;
    }
    m_whole.clear();
    m_wholeValid = false;
    // The last two values are the line breaks removed and added, one less than the lines.
    const CodeTextChange change{from,  to - from,    int(text.size()),
                                first, oldCount - 1, newCount - 1};
    for (CodeTextObserver* observer : std::vector(m_observers)) {
        observer->codeTextChanged(change);
    }
    emit changed(change);
}

// Returns the position behind the text put back, or -1 when there is nothing to undo.
int CodeText::undo() {
    if (!canUndo()) {
        return -1;
    }
    // m_undone counts undone steps from the end: of 3 steps with 1 undone, undo takes index 1 and
    // redo index 2. The step is copied, as observers called from apply could change the history.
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
    // Typing after an undo or redo starts a step of its own instead of growing an old one.
    m_mergeable = false;
    apply(step.position, step.position + int(step.removed.size()), step.added);
    emit historyChanged();
    return step.position + int(step.added.size());
}

void CodeText::clearHistory() {
    m_mergeable = false;
    // m_undone is 0 when there are no steps, so nothing is left to reset and no signal is due.
    if (m_history.empty()) {
        return;
    }
    m_history.clear();
    m_undone = 0;
    emit historyChanged();
}

} // namespace app::kit
