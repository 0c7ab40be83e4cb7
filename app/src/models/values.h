#pragma once

// Value types that records hold besides texts, numbers and lists: maps and sets that keep their
// insertion order (for JSON and display) but compare by content, free JSON content that compares
// by content, and durations.

#include "common/data/record.h"
#include "common/log/redaction.h"

#include <algorithm>
#include <chrono>
#include <initializer_list>
#include <unordered_map>
#include <unordered_set>
#include <utility>
#include <vector>

namespace app {

// A map that iterates in insertion order and compares by content. Putting a key that is already
// there replaces its value in place. Large maps keep a hash index for lookups.
template <class K, class V>
class OrderedMap {
public:
    using key_type = K;
    using mapped_type = V;
    using value_type = std::pair<K, V>;
    using const_iterator = typename std::vector<value_type>::const_iterator;

    OrderedMap() = default;
    OrderedMap(std::initializer_list<value_type> entries) {
        for (const auto& [k, v] : entries) {
            insert(k, v);
        }
    }

    void insert(K key, V value) {
        if (const auto i = indexOf(key); i != npos) {
            m_entries[i].second = std::move(value);
            return;
        }
        m_entries.emplace_back(std::move(key), std::move(value));
        if (!m_index.empty()) {
            m_index.emplace(m_entries.back().first, m_entries.size() - 1);
        } else if (m_entries.size() > kLinearLimit) {
            rebuildIndex();
        }
    }

    bool remove(const K& key) {
        const auto i = indexOf(key);
        if (i == npos) {
            return false;
        }
        m_entries.erase(m_entries.begin() + std::ptrdiff_t(i));
        m_index.clear();
        if (m_entries.size() > kLinearLimit) {
            rebuildIndex();
        }
        return true;
    }

    const V* find(const K& key) const {
        const auto i = indexOf(key);
        return i == npos ? nullptr : &m_entries[i].second;
    }
    V* find(const K& key) {
        const auto i = indexOf(key);
        return i == npos ? nullptr : &m_entries[i].second;
    }
    bool contains(const K& key) const { return indexOf(key) != npos; }
    V value(const K& key, const V& fallback = V{}) const {
        const V* v = find(key);
        return v ? *v : fallback;
    }

    size_t size() const { return m_entries.size(); }
    bool empty() const { return m_entries.empty(); }
    void clear() {
        m_entries.clear();
        m_index.clear();
    }
    void reserve(size_t n) { m_entries.reserve(n); }
    const_iterator begin() const { return m_entries.begin(); }
    const_iterator end() const { return m_entries.end(); }

    bool operator==(const OrderedMap& other) const {
        if (size() != other.size()) {
            return false;
        }
        for (const auto& [k, v] : m_entries) {
            const V* w = other.find(k);
            if (!w || !(*w == v)) {
                return false;
            }
        }
        return true;
    }

    size_t hash() const {
        size_t sum = 0;
        for (const auto& [k, v] : m_entries) {
            sum += hashCombine(hashValue(k), hashValue(v));
        }
        return sum;
    }

private:
    static constexpr size_t npos = size_t(-1);
    static constexpr size_t kLinearLimit = 8;

    size_t indexOf(const K& key) const {
        if (!m_index.empty()) {
            const auto it = m_index.find(key);
            return it == m_index.end() ? npos : it->second;
        }
        for (size_t i = 0; i < m_entries.size(); ++i) {
            if (m_entries[i].first == key) {
                return i;
            }
        }
        return npos;
    }

    void rebuildIndex() {
        m_index.clear();
        m_index.reserve(m_entries.size());
        for (size_t i = 0; i < m_entries.size(); ++i) {
            m_index.emplace(m_entries[i].first, i);
        }
    }

    std::vector<value_type> m_entries;
    std::unordered_map<K, size_t> m_index; // empty while the map is small
};

// A set that keeps the order of first insertion and compares by content.
template <class T>
class OrderedSet {
public:
    using value_type = T;
    using const_iterator = typename std::vector<T>::const_iterator;

    OrderedSet() = default;
    OrderedSet(std::initializer_list<T> items) {
        for (const auto& x : items) {
            insert(x);
        }
    }
    template <class Range>
    static OrderedSet from(const Range& items) {
        OrderedSet set;
        for (const auto& x : items) {
            set.insert(x);
        }
        return set;
    }

    // False when the item was there already (the first insertion keeps its place).
    bool insert(T item) {
        if (contains(item)) {
            return false;
        }
        m_items.push_back(std::move(item));
        if (!m_index.empty()) {
            m_index.insert(m_items.back());
        } else if (m_items.size() > kLinearLimit) {
            m_index.insert(m_items.begin(), m_items.end());
        }
        return true;
    }

    bool remove(const T& item) {
        const auto it = std::find(m_items.begin(), m_items.end(), item);
        if (it == m_items.end()) {
            return false;
        }
        m_items.erase(it);
        m_index.clear();
        if (m_items.size() > kLinearLimit) {
            m_index.insert(m_items.begin(), m_items.end());
        }
        return true;
    }

    bool contains(const T& item) const {
        if (!m_index.empty()) {
            return m_index.count(item) != 0;
        }
        return std::find(m_items.begin(), m_items.end(), item) != m_items.end();
    }

    size_t size() const { return m_items.size(); }
    bool empty() const { return m_items.empty(); }
    const_iterator begin() const { return m_items.begin(); }
    const_iterator end() const { return m_items.end(); }
    const std::vector<T>& items() const { return m_items; }

    bool operator==(const OrderedSet& other) const {
        if (size() != other.size()) {
            return false;
        }
        for (const auto& x : m_items) {
            if (!other.contains(x)) {
                return false;
            }
        }
        return true;
    }

    size_t hash() const {
        size_t sum = 0;
        for (const auto& x : m_items) {
            sum += hashValue(x);
        }
        return sum;
    }

private:
    static constexpr size_t kLinearLimit = 8;
    std::vector<T> m_items;
    std::unordered_set<T> m_index; // empty while the set is small
};

// Free JSON content inside a record (a reply's data, a parsed configuration map). Null stands for
// "nothing". Compares by content: objects regardless of member order.
class JsonContent {
public:
    JsonContent() = default;
    JsonContent(Json value) // NOLINT(google-explicit-constructor): content is any JSON value
        : m_value(std::move(value)) {}

    const Json& json() const { return m_value; }
    Json& json() { return m_value; }
    bool isNull() const { return m_value.is_null(); }

    bool operator==(const JsonContent& other) const {
        return jsonEquivalent(m_value, other.m_value);
    }
    size_t hash() const { return jsonHash(m_value); }
    // Free content carries whatever the settings or a profile hold, passwords included (the
    // WebDAV target, proxy credentials), so its diagnostic text is redacted.
    QString debugText() const {
        return sanitizeDiagnosticText(QString::fromStdString(dumpJson(m_value)));
    }

private:
    Json m_value;
};

// Durations are whole microseconds.
using Duration = std::chrono::microseconds;

template <class K, class V>
struct JsonCodec<OrderedMap<K, V>> {
    static Json write(const OrderedMap<K, V>& map) {
        Json o = Json::object();
        for (const auto& [k, v] : map) {
            o[detail::keyText(k)] = toJsonValue(v);
        }
        return o;
    }
    static void read(const Json& j, OrderedMap<K, V>& out) {
        out.clear();
        out.reserve(j.size());
        detail::readObject<K, V>(j, [&](K&& k, V&& v) { out.insert(std::move(k), std::move(v)); });
    }
};

template <class T>
struct JsonCodec<OrderedSet<T>> {
    static Json write(const OrderedSet<T>& set) { return detail::writeArray(set); }
    static void read(const Json& j, OrderedSet<T>& out) {
        out = {};
        detail::readArray<T>(j, [&](T&& v) { out.insert(std::move(v)); });
    }
};

template <>
struct JsonCodec<JsonContent> {
    static Json write(const JsonContent& v) { return v.json(); }
    static void read(const Json& j, JsonContent& out) { out = JsonContent(j); }
    static void take(Json&& j, JsonContent& out) { out = JsonContent(std::move(j)); }
};

// Free content that must be a JSON object.
struct JsonObjectCodec {
    static Json write(const JsonContent& v) { return v.json(); }
    static void read(const Json& j, JsonContent& out) {
        if (!j.is_object()) {
            jsonTypeError("object", j);
        }
        out = JsonContent(j);
    }
    static void take(Json&& j, JsonContent& out) {
        if (!j.is_object()) {
            jsonTypeError("object", j);
        }
        out = JsonContent(std::move(j));
    }
};

template <>
struct JsonCodec<Duration> {
    static Json write(Duration v) { return int64_t(v.count()); }
    static void read(const Json& j, Duration& out) { out = Duration(fromJsonValue<int64_t>(j)); }
};

} // namespace app
