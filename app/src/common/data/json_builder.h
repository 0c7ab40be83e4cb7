#pragma once

// The reader of JSON text into the client's ordered values in linear time. Header-only and free
// of the client's other code, so that the script runner reads its results with it too.

#include <nlohmann/json.hpp>

#include <string>
#include <string_view>
#include <unordered_map>
#include <utility>
#include <vector>

namespace app {

using Json = nlohmann::ordered_json;

// Builds the value as nlohmann's own reader does, except for objects. Its ordered object finds
// the place of each new key by scanning every key before it, which makes a large map (the
// thousands of nodes of a subscription) cost quadratic time; here members are appended as they
// come, and a key that came twice is settled once its object closes, as the ordered object
// settles it: the first place, the last value.
class OrderedJsonBuilder {
public:
    explicit OrderedJsonBuilder(Json& root)
        : m_root(root) {}

    bool null() { return put(nullptr); }
    bool boolean(bool value) { return put(value); }
    bool number_integer(Json::number_integer_t value) { return put(value); }
    bool number_unsigned(Json::number_unsigned_t value) { return put(value); }
    bool number_float(Json::number_float_t value, const std::string&) { return put(value); }
    // The reader hands over its own buffer, which it clears before the next token.
    bool string(std::string& value) { return put(std::move(value)); }
    bool binary(Json::binary_t& value) { return put(std::move(value)); }

    bool start_object(size_t) {
        put(Json::value_t::object);
        m_open.push_back(m_last);
        return true;
    }
    bool key(std::string& name) {
        auto& members = m_open.back()->get_ref<Json::object_t&>();
        members.emplace_back(std::move(name), nullptr);
        m_member = &members.back().second;
        return true;
    }
    bool end_object() {
        settleRepeatedKeys(m_open.back()->get_ref<Json::object_t&>());
        m_open.pop_back();
        return true;
    }
    bool start_array(size_t) {
        put(Json::value_t::array);
        m_open.push_back(m_last);
        return true;
    }
    bool end_array() {
        m_open.pop_back();
        return true;
    }

    template <class Exception>
    bool parse_error(size_t, const std::string&, const Exception& error) {
        throw error;
    }

private:
    template <class Value>
    bool put(Value&& value) {
        if (m_open.empty()) {
            m_root = Json(std::forward<Value>(value));
            m_last = &m_root;
        } else if (m_open.back()->is_array()) {
            auto& items = m_open.back()->get_ref<Json::array_t&>();
            items.emplace_back(std::forward<Value>(value));
            m_last = &items.back();
        } else {
            *m_member = Json(std::forward<Value>(value));
            m_last = m_member;
        }
        return true;
    }

    static void settleRepeatedKeys(Json::object_t& object) {
        constexpr size_t kScanLimit = 16; // below this a scan is cheaper than an index
        auto& members = static_cast<Json::object_t::Container&>(object); // by place, not key
        const size_t count = members.size();
        std::vector<bool> dropped;
        const auto repeat = [&](size_t first, size_t later) {
            members[first].second = std::move(members[later].second);
            dropped.resize(count);
            dropped[later] = true;
        };
        if (count <= kScanLimit) {
            for (size_t i = 1; i < count; ++i) {
                for (size_t j = 0; j < i; ++j) { // the first match is the first place
                    if (members[j].first == members[i].first) {
                        repeat(j, i);
                        break;
                    }
                }
            }
        } else {
            std::unordered_map<std::string_view, size_t> firstPlace;
            firstPlace.reserve(count);
            for (size_t i = 0; i < count; ++i) {
                const auto [place, added] = firstPlace.try_emplace(members[i].first, i);
                if (!added) {
                    repeat(place->second, i);
                }
            }
        }
        if (dropped.empty()) {
            return;
        }
        // Keys are constant inside the object: the kept members move to a new one.
        Json::object_t kept;
        kept.reserve(count);
        for (size_t i = 0; i < count; ++i) {
            if (!dropped[i]) {
                kept.emplace_back(members[i].first, std::move(members[i].second));
            }
        }
        object.swap(kept);
    }

    Json& m_root;
    std::vector<Json*> m_open; // the arrays and objects being filled, innermost last
    Json* m_member = nullptr;  // the value of the key just read
    Json* m_last = nullptr;    // the value just put
};

} // namespace app
