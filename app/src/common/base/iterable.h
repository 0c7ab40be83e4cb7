#pragma once

// Small list, sequence, set and map helpers for editing state in an immutable style: each
// returns a new container and leaves its argument alone unless its name says otherwise.

#include "common/base/errors.h"

#include <QList>
#include <algorithm>
#include <iterator>
#include <type_traits>
#include <utility>

namespace app {

// A copy in which the first element matching test is replaced by item; without a match, item
// is put first.
template <class T, class Test>
QList<T> copyAndPut(const QList<T>& list, T item, Test test) {
    QList<T> copy = list;
    const auto it = std::find_if(copy.begin(), copy.end(), test);
    if (it != copy.end()) {
        *it = std::move(item);
    } else {
        copy.prepend(std::move(item));
    }
    return copy;
}

// A copy in which the element at oldIndex is moved to newIndex (a position after the removal).
template <class T>
QList<T> copyAndReorder(const QList<T>& list, qsizetype oldIndex, qsizetype newIndex) {
    if (oldIndex < 0 || oldIndex >= list.size() || newIndex < 0 || newIndex >= list.size()) {
        throw ArgumentError(QStringLiteral("Cannot move item %1 to %2 in a list of %3")
                                .arg(oldIndex)
                                .arg(newIndex)
                                .arg(list.size()));
    }
    QList<T> copy = list;
    copy.move(oldIndex, newIndex);
    return copy;
}

// The last element, or fallback for an empty list.
template <class T>
T safeLast(const QList<T>& list, T fallback = T{}) {
    return list.isEmpty() ? std::move(fallback) : list.last();
}

template <class Range>
using RangeValue = std::remove_cvref_t<decltype(*std::begin(std::declval<const Range&>()))>;

// The elements with separator between each two neighbours.
template <class Range, class T = RangeValue<Range>>
QList<T> separated(const Range& range, const T& separator) {
    QList<T> out;
    for (const auto& element : range) {
        if (!out.isEmpty()) {
            out.append(separator);
        }
        out.append(element);
    }
    return out;
}

// Consecutive runs of size elements; the last one is shorter when the count is not a multiple.
template <class Range, class T = RangeValue<Range>>
QList<QList<T>> chunks(const Range& range, qsizetype size) {
    if (size < 1) {
        throw ArgumentError(QStringLiteral("Chunk size must be positive: %1").arg(size));
    }
    QList<QList<T>> out;
    for (const auto& element : range) {
        if (out.isEmpty() || out.last().size() == size) {
            out.append(QList<T>());
            out.last().reserve(size);
        }
        out.last().append(element);
    }
    return out;
}

// The first length elements; when there are fewer, filler(index) makes the missing ones.
template <class Range, class Filler, class T = RangeValue<Range>>
QList<T> fill(const Range& range, qsizetype length, Filler filler) {
    QList<T> out;
    for (const auto& element : range) {
        if (out.size() >= length) {
            break;
        }
        out.append(element);
    }
    while (out.size() < length) {
        out.append(filler(out.size()));
    }
    return out;
}

// Removes element when the set holds it, else adds it (in place).
template <class Set, class T>
void addOrRemove(Set& set, const T& element) {
    if (set.contains(element)) {
        if constexpr (requires { set.remove(element); }) {
            set.remove(element);
        } else {
            set.erase(element);
        }
    } else {
        set.insert(element);
    }
}

// A memo: the value under key, built and stored first when there is none or it is empty (an
// absent optional or a null pointer).
template <class Map, class Key, class Builder>
auto& updateCacheValue(Map& map, const Key& key, Builder builder) {
    auto it = map.find(key);
    if (it == map.end()) {
        if constexpr (requires { map.insert(key, builder()).value(); }) {
            it = map.insert(key, builder());
        } else {
            it = map.emplace(key, builder()).first;
        }
    }
    auto& value = [&]() -> auto& {
        if constexpr (requires { it.value(); }) {
            return it.value();
        } else {
            return it->second;
        }
    }
    ();
    if constexpr (requires { value.has_value(); }) {
        if (!value.has_value()) {
            value = builder();
        }
    } else if constexpr (requires { value == nullptr; }) {
        if (value == nullptr) {
            value = builder();
        }
    }
    return value;
}

// In an ascending list, the index i with list[i] <= x < list[i + 1]; -1 when the list is empty
// or x lies below the first element; the last index when x is at or above the last element.
qsizetype findInterval(const QList<double>& list, double x);

} // namespace app
