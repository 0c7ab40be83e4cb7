#pragma once

#include <QList>

#include <algorithm>
#include <atomic>
#include <memory>
#include <new>
#include <optional>
#include <utility>

namespace app {

// Removes the oldest items so that at most maxLength remain; 0 means unbounded.
template <class T>
void truncate(QList<T>& list, qsizetype maxLength) {
    if (maxLength > 0 && list.size() > maxLength) {
        list.remove(0, list.size() - maxLength);
    }
}

// A rolling history that keeps its newest maxLength items, oldest first; 0 means unbounded.
//
// A value is a window onto storage that its copies share and whose items never change once
// written, so a copy costs nothing and every list stays as it was whatever is done to another:
// an append to the newest list of a storage writes the next free slot (which no other list
// sees), any other append copies its own window to a new storage first, and dropping the oldest
// items narrows the window. A storage has room for twice the bound, so appends copy one item
// each on average, and it holds at most that many items alive.
template <class T>
class FixedList {
public:
    explicit FixedList(qsizetype maxLength, QList<T> items = {})
        : m_maxLength(maxLength) {
        truncate(items, m_maxLength);
        if (!items.isEmpty()) {
            m_storage = Storage::make(capacityFor(items.size()));
            for (auto& item : items) {
                m_storage->append(std::move(item));
            }
            m_end = items.size();
        }
    }

    FixedList(const FixedList&) = default;
    FixedList& operator=(const FixedList&) = default;
    // A list moved from is empty.
    FixedList(FixedList&& other) noexcept
        : m_storage(std::move(other.m_storage))
        , m_begin(std::exchange(other.m_begin, 0))
        , m_end(std::exchange(other.m_end, 0))
        , m_maxLength(other.m_maxLength) {}
    FixedList& operator=(FixedList&& other) noexcept {
        m_storage = std::move(other.m_storage);
        m_begin = std::exchange(other.m_begin, 0);
        m_end = std::exchange(other.m_end, 0);
        m_maxLength = other.m_maxLength;
        return *this;
    }

    void add(T item) {
        if (!m_storage || !m_storage->appendAt(m_end, item)) {
            moveTo(Storage::make(capacityFor(size() + 1)));
            m_storage->append(std::move(item));
        }
        ++m_end;
        if (m_maxLength > 0 && size() > m_maxLength) {
            m_begin = m_end - m_maxLength;
        }
    }
    void clear() { m_begin = m_end; }

    // An independent copy; later changes to either leave the other as it is.
    FixedList copyWith() const { return *this; }
    // The list without its count oldest items, sharing this one's storage.
    FixedList withoutFirst(qsizetype count) const {
        FixedList out = *this;
        out.m_begin = std::min(m_end, m_begin + std::max<qsizetype>(count, 0));
        return out;
    }

    // The items, oldest first, as a copy the caller cannot use to change this list.
    QList<T> list() const { return QList<T>(begin(), end()); }
    const T& operator[](qsizetype i) const { return begin()[i]; }
    const T* begin() const { return m_storage ? m_storage->items() + m_begin : nullptr; }
    const T* end() const { return m_storage ? m_storage->items() + m_end : nullptr; }
    qsizetype size() const { return m_end - m_begin; }
    bool isEmpty() const { return m_end == m_begin; }
    qsizetype maxLength() const { return m_maxLength; }

    // Two lists that share their storage and window are the same container (see notifier.h).
    bool isSharedWith(const FixedList& other) const {
        return m_maxLength == other.m_maxLength && m_storage == other.m_storage &&
               m_begin == other.m_begin && m_end == other.m_end;
    }
    // When this list is earlier with some of its oldest items dropped and newer ones appended,
    // how many were dropped and how many appended; nothing when it is not such a list.
    std::optional<std::pair<qsizetype, qsizetype>> changesSince(const FixedList& earlier) const {
        if (!m_storage || m_storage != earlier.m_storage || m_begin < earlier.m_begin ||
            m_end < earlier.m_end || m_begin > earlier.m_end) {
            return std::nullopt;
        }
        return std::pair{m_begin - earlier.m_begin, m_end - earlier.m_end};
    }
    bool operator==(const FixedList& other) const {
        return m_maxLength == other.m_maxLength &&
               std::equal(begin(), end(), other.begin(), other.end());
    }

private:
    class Storage {
    public:
        static std::shared_ptr<Storage> make(qsizetype capacity) {
            return std::make_shared<Storage>(capacity);
        }
        explicit Storage(qsizetype capacity)
            : m_capacity(capacity)
            , m_items(static_cast<T*>(
                  ::operator new(sizeof(T) * size_t(capacity), std::align_val_t(alignof(T))))) {}
        ~Storage() {
            std::destroy_n(m_items, m_used.load());
            ::operator delete(m_items, std::align_val_t(alignof(T)));
        }
        Storage(const Storage&) = delete;
        Storage& operator=(const Storage&) = delete;

        T* items() const { return m_items; }
        // Writes the next slot (the caller made sure there is room).
        void append(T&& item) {
            const qsizetype at = m_used.load();
            new (m_items + at) T(std::move(item));
            m_used.store(at + 1);
        }
        // Writes item to the slot at when that is the next free one, for the list that ends
        // there; false when another list took it first or the storage is full.
        bool appendAt(qsizetype at, T& item) {
            qsizetype expected = at;
            if (at >= m_capacity || !m_used.compare_exchange_strong(expected, at + 1)) {
                return false;
            }
            try {
                new (m_items + at) T(std::move(item));
            } catch (...) {
                m_used.store(at);
                throw;
            }
            return true;
        }

    private:
        const qsizetype m_capacity;
        T* const m_items;
        std::atomic<qsizetype> m_used{0};
    };

    qsizetype capacityFor(qsizetype items) const {
        const qsizetype room = std::max<qsizetype>(16, 2 * items);
        return m_maxLength > 0 ? std::max(items, std::min(room, 2 * m_maxLength)) : room;
    }

    // Copies this list's window into fresh storage.
    void moveTo(std::shared_ptr<Storage> storage) {
        for (const T& item : *this) {
            T copy(item);
            storage->append(std::move(copy));
        }
        m_end = size();
        m_begin = 0;
        m_storage = std::move(storage);
    }

    std::shared_ptr<Storage> m_storage;
    qsizetype m_begin = 0;
    qsizetype m_end = 0;
    qsizetype m_maxLength;
};

} // namespace app
