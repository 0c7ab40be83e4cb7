#pragma once

// Bringing a list model's rows to a new list as row removals, insertions and changes, so that
// views keep their delegates, their scroll position and any open detail: rows are matched by a
// key (a connection's id); one row moved elsewhere (a drag) is a move when the model takes moves,
// any other change of the kept rows' order a reset.

#include <QHash>
#include <QSet>
#include <QString>

#include <functional>
#include <optional>
#include <utility>
#include <vector>

namespace app::kit {

// The model's side of a diff: its begin/end calls, which a model makes in its own members.
struct RowSignals {
    std::function<void(int first, int last)> beginRemove;
    std::function<void()> endRemove;
    std::function<void(int first, int last)> beginInsert;
    std::function<void()> endInsert;
    std::function<void()> beginReset;
    std::function<void()> endReset;
    std::function<void(int row)> changed;
    // Optional: the row at `from` goes before the row now at `to` (the model's own beginMoveRows
    // arguments); without them a reordering is a reset.
    std::function<void(int from, int to)> beginMove = {};
    std::function<void()> endMove = {};
};

// When next holds the keys of rows with one row taken out and put back elsewhere: its place
// before and after.
template <class T, class KeyOf>
std::optional<std::pair<int, int>> singleMove(const std::vector<T>& rows,
                                              const std::vector<T>& next, KeyOf keyOf) {
    if (rows.size() != next.size()) {
        return std::nullopt;
    }
    int first = 0;
    int last = int(rows.size()) - 1;
    while (first <= last && keyOf(rows[size_t(first)]) == keyOf(next[size_t(first)])) {
        ++first;
    }
    while (last > first && keyOf(rows[size_t(last)]) == keyOf(next[size_t(last)])) {
        --last;
    }
    if (first >= last) {
        return std::nullopt;
    }
    const auto shifted = [&](int from, int to, int by) {
        for (int i = from; i <= to; ++i) {
            if (keyOf(rows[size_t(i)]) != keyOf(next[size_t(i + by)])) {
                return false;
            }
        }
        return true;
    };
    // Moved down: rows first+1..last came up one place; moved up: first..last-1 went down one.
    if (keyOf(rows[size_t(first)]) == keyOf(next[size_t(last)]) && shifted(first + 1, last, -1)) {
        return std::pair{first, last};
    }
    if (keyOf(rows[size_t(last)]) == keyOf(next[size_t(first)]) && shifted(first, last - 1, 1)) {
        return std::pair{last, first};
    }
    return std::nullopt;
}

// Makes rows equal to next. Keys are unique within each list. Each item's key is made once, and
// the work is linear in the two lists' lengths, plus the moves of the rows behind each run of
// removed or inserted rows: a list of many scattered runs (most rows changed, a new filter)
// starts over instead, as a view keeps nothing of it anyway.
template <class T, class KeyOf>
void diffRows(std::vector<T>& rows, const std::vector<T>& next, KeyOf keyOf,
              const RowSignals& signal) {
    // A first list, and an emptied one, in one step.
    if (rows.empty() || next.empty()) {
        if (!next.empty()) {
            signal.beginInsert(0, int(next.size()) - 1);
            rows = next;
            signal.endInsert();
        } else if (!rows.empty()) {
            signal.beginRemove(0, int(rows.size()) - 1);
            rows.clear();
            signal.endRemove();
        }
        return;
    }
    std::vector<QString> nextKeys;
    nextKeys.reserve(next.size());
    for (const T& item : next) {
        nextKeys.push_back(keyOf(item));
    }
    std::vector<QString> rowKeys;
    rowKeys.reserve(rows.size());
    for (const T& item : rows) {
        rowKeys.push_back(keyOf(item));
    }
    const auto startOver = [&] {
        signal.beginReset();
        rows = next;
        signal.endReset();
    };
    // The same keys in the same order (a row's content changed): only changes.
    if (rowKeys == nextKeys) {
        for (size_t row = 0; row < rows.size(); ++row) {
            if (!(rows[row] == next[row])) {
                rows[row] = next[row];
                signal.changed(int(row));
            }
        }
        return;
    }
    QSet<QString> nextSet(nextKeys.begin(), nextKeys.end());
    // The runs of removed rows, each the bottom row and how many.
    std::vector<std::pair<int, int>> removals;
    for (int end = int(rows.size()) - 1; end >= 0;) {
        if (nextSet.contains(rowKeys[size_t(end)])) {
            --end;
            continue;
        }
        int first = end;
        while (first > 0 && !nextSet.contains(rowKeys[size_t(first - 1)])) {
            --first;
        }
        removals.emplace_back(first, end);
        end = first - 1;
    }
    // Beyond this many runs, telling each one costs the view more than starting over.
    constexpr size_t kMostRuns = 256;
    if (removals.size() > kMostRuns) {
        startOver();
        return;
    }
    for (const auto& [first, end] : removals) {
        signal.beginRemove(first, end);
        rows.erase(rows.begin() + first, rows.begin() + end + 1);
        rowKeys.erase(rowKeys.begin() + first, rowKeys.begin() + end + 1);
        signal.endRemove();
    }
    // The kept rows must stand in next in the same order; else the list starts over.
    QHash<QString, int> kept;
    kept.reserve(qsizetype(rows.size()));
    for (size_t i = 0; i < rowKeys.size(); ++i) {
        kept.insert(rowKeys[i], int(i));
    }
    int expected = 0;
    size_t insertions = 0;
    for (size_t i = 0; i < next.size(); ++i) {
        const auto at = kept.constFind(nextKeys[i]);
        if (at == kept.constEnd()) {
            insertions += i == 0 || kept.contains(nextKeys[i - 1]) ? 1 : 0;
            continue;
        }
        if (at.value() != expected) {
            if (signal.beginMove) {
                if (const auto move = singleMove(rows, next, keyOf)) {
                    const auto [from, to] = *move;
                    signal.beginMove(from, from < to ? to + 1 : to);
                    T moved = std::move(rows[size_t(from)]);
                    rows.erase(rows.begin() + from);
                    rows.insert(rows.begin() + to, std::move(moved));
                    signal.endMove();
                    // The same keys in the same order now: what is left is changes of content.
                    diffRows(rows, next, keyOf, signal);
                    return;
                }
            }
            startOver();
            return;
        }
        ++expected;
    }
    if (insertions > kMostRuns) {
        startOver();
        return;
    }
    // Insertions of runs of new rows, and changes of kept ones.
    size_t row = 0;
    for (size_t i = 0; i < next.size();) {
        if (row < rows.size() && rowKeys[row] == nextKeys[i]) {
            if (!(rows[row] == next[i])) {
                rows[row] = next[i];
                signal.changed(int(row));
            }
            ++row;
            ++i;
            continue;
        }
        size_t end = i;
        while (end < next.size() && !kept.contains(nextKeys[end])) {
            ++end;
        }
        signal.beginInsert(int(row), int(row + (end - i) - 1));
        rows.insert(rows.begin() + qsizetype(row), next.begin() + qsizetype(i),
                    next.begin() + qsizetype(end));
        rowKeys.insert(rowKeys.begin() + qsizetype(row), nextKeys.begin() + qsizetype(i),
                       nextKeys.begin() + qsizetype(end));
        signal.endInsert();
        row += end - i;
        i = end;
    }
}

} // namespace app::kit
