#pragma once

// Bringing a list model's rows to a new list as row removals, insertions and changes, so that
// views keep their delegates, their scroll position and any open detail: rows are matched by a
// key (a connection's id); a reset only when the kept rows changed their order.

#include <QHash>
#include <QSet>
#include <QString>

#include <functional>
#include <vector>

namespace app::proxies {

// The model's side of a diff: its begin/end calls, which a model makes in its own members.
struct RowSignals {
    std::function<void(int first, int last)> beginRemove;
    std::function<void()> endRemove;
    std::function<void(int first, int last)> beginInsert;
    std::function<void()> endInsert;
    std::function<void()> beginReset;
    std::function<void()> endReset;
    std::function<void(int row)> changed;
};

// Makes rows equal to next. Keys are unique within each list.
template <class T, class KeyOf>
void diffRows(std::vector<T>& rows, const std::vector<T>& next, KeyOf keyOf,
              const RowSignals& signal) {
    QSet<QString> nextKeys;
    nextKeys.reserve(qsizetype(next.size()));
    for (const T& item : next) {
        nextKeys.insert(keyOf(item));
    }
    // Removals, bottom up, a run of neighbours at a time.
    for (int end = int(rows.size()) - 1; end >= 0;) {
        if (nextKeys.contains(keyOf(rows[size_t(end)]))) {
            --end;
            continue;
        }
        int first = end;
        while (first > 0 && !nextKeys.contains(keyOf(rows[size_t(first - 1)]))) {
            --first;
        }
        signal.beginRemove(first, end);
        rows.erase(rows.begin() + first, rows.begin() + end + 1);
        signal.endRemove();
        end = first - 1;
    }
    // The kept rows must stand in next in the same order; else the list starts over.
    QHash<QString, int> kept;
    kept.reserve(qsizetype(rows.size()));
    for (size_t i = 0; i < rows.size(); ++i) {
        kept.insert(keyOf(rows[i]), int(i));
    }
    int expected = 0;
    for (const T& item : next) {
        const auto at = kept.constFind(keyOf(item));
        if (at == kept.constEnd()) {
            continue;
        }
        if (at.value() != expected) {
            signal.beginReset();
            rows = next;
            signal.endReset();
            return;
        }
        ++expected;
    }
    // Insertions of runs of new rows, and changes of kept ones.
    size_t row = 0;
    for (size_t i = 0; i < next.size();) {
        if (row < rows.size() && keyOf(rows[row]) == keyOf(next[i])) {
            if (!(rows[row] == next[i])) {
                rows[row] = next[i];
                signal.changed(int(row));
            }
            ++row;
            ++i;
            continue;
        }
        size_t end = i;
        while (end < next.size() && !kept.contains(keyOf(next[end]))) {
            ++end;
        }
        signal.beginInsert(int(row), int(row + (end - i) - 1));
        rows.insert(rows.begin() + qsizetype(row), next.begin() + qsizetype(i),
                    next.begin() + qsizetype(end));
        signal.endInsert();
        row += end - i;
        i = end;
    }
}

} // namespace app::proxies
