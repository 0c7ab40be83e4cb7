#pragma once

#include <QList>

namespace app {

// Removes the oldest items so that at most maxLength remain; 0 means unbounded.
template <class T>
void truncate(QList<T>& list, qsizetype maxLength) {
    if (maxLength > 0 && list.size() > maxLength) {
        list.remove(0, list.size() - maxLength);
    }
}

// A rolling history that keeps its newest maxLength items, oldest first; 0 means unbounded.
template <class T>
class FixedList {
public:
    explicit FixedList(qsizetype maxLength, QList<T> items = {})
        : m_maxLength(maxLength)
        , m_items(std::move(items)) {
        truncate(m_items, m_maxLength);
    }

    void add(T item) {
        m_items.append(std::move(item));
        truncate(m_items, m_maxLength);
    }
    void clear() { m_items.clear(); }

    // An independent copy; later changes to either leave the other as it is.
    FixedList copyWith() const { return *this; }

    // The items, oldest first, as a copy the caller cannot use to change this list.
    QList<T> list() const { return m_items; }
    const T& operator[](qsizetype i) const { return m_items.at(i); }
    qsizetype size() const { return m_items.size(); }
    bool isEmpty() const { return m_items.isEmpty(); }
    qsizetype maxLength() const { return m_maxLength; }

    // Two lists that share their storage are the same container (see notifier.h).
    bool isSharedWith(const FixedList& other) const {
        return m_maxLength == other.m_maxLength && m_items.isSharedWith(other.m_items);
    }
    bool operator==(const FixedList&) const = default;

private:
    qsizetype m_maxLength;
    QList<T> m_items;
};

} // namespace app
