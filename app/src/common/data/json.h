#pragma once

// JSON of the client's values. Everything is nlohmann::ordered_json, which keeps member order
// and all 64 bits of integers. JsonCodec<T> writes and strictly reads one value type; records
// described with APP_RECORD (record.h) get their codec from their field list.
//
// Reading rules: exact types, except that any JSON number is cut to an integer where an integer
// is expected; a failure names the path of the offending value.

#include "common/base/errors.h"

#include <QByteArray>
#include <QDateTime>
#include <QList>
#include <QMap>
#include <QSet>
#include <QString>
#include <array>
#include <cmath>
#include <limits>
#include <map>
#include <nlohmann/json.hpp>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

namespace app {

using Json = nlohmann::ordered_json;

// A value that did not have the expected JSON form. path() is the dotted location ("a.b[2].c").
class JsonReadError : public FormatError {
public:
    JsonReadError(const std::string& path, const std::string& problem)
        : FormatError(path.empty() ? problem : path + ": " + problem)
        , m_path(path)
        , m_problem(problem) {}
    QString typeName() const override { return QStringLiteral("FormatException"); }
    const std::string& path() const { return m_path; }
    const std::string& problem() const { return m_problem; }
    // The same error one level further out: key "a" turns "b: x" into "a.b: x".
    JsonReadError under(const std::string& key) const {
        std::string p = key;
        if (!m_path.empty()) {
            p += (m_path.front() == '[' ? "" : ".") + m_path;
        }
        return JsonReadError(p, m_problem);
    }

private:
    std::string m_path;
    std::string m_problem;
};

[[noreturn]] inline void jsonTypeError(const char* expected, const Json& actual) {
    throw JsonReadError({}, std::string("expected ") + expected + ", got " + actual.type_name());
}

// One member of an enumeration: its name (the diagnostic text) and its wire text, which is the
// name unless the member crosses boundaries under a text of its own.
template <class E>
struct EnumEntry {
    E value;
    std::string_view name;
    std::string_view wire;
    constexpr EnumEntry(E v, std::string_view n)
        : value(v)
        , name(n)
        , wire(n) {}
    constexpr EnumEntry(E v, std::string_view n, std::string_view w)
        : value(v)
        , name(n)
        , wire(w) {}
};

// Names of an enumeration on every boundary: specialise with
//   template <> struct EnumWire<E> {
//       static constexpr std::string_view typeName = "E";
//       static constexpr std::array values{EnumEntry{E::a, "a"}, EnumEntry{E::b, "b", "bee"}};
//   };
// or declare the enumeration and its names in one go with APP_ENUM (enum.h).
template <class E>
struct EnumWire;

template <class E>
concept WireEnum = std::is_enum_v<E> && requires {
    EnumWire<E>::values;
};

template <WireEnum E>
std::string_view enumToWire(E value) {
    for (const auto& entry : EnumWire<E>::values) {
        if (entry.value == value) {
            return entry.wire;
        }
    }
    return {};
}

template <WireEnum E>
std::optional<E> enumFromWire(std::string_view text) {
    for (const auto& entry : EnumWire<E>::values) {
        if (text == entry.wire) {
            return entry.value;
        }
    }
    return std::nullopt;
}

template <WireEnum E>
std::optional<E> enumFromName(std::string_view text) {
    for (const auto& entry : EnumWire<E>::values) {
        if (text == entry.name) {
            return entry.value;
        }
    }
    return std::nullopt;
}

// The member's name, e.g. "fakeIp".
template <WireEnum E>
QString enumName(E value) {
    for (const auto& entry : EnumWire<E>::values) {
        if (entry.value == value) {
            return QString::fromUtf8(entry.name.data(), qsizetype(entry.name.size()));
        }
    }
    return {};
}

// The diagnostic text of a member: type name, a full stop and the member name ("DnsMode.fakeIp").
template <WireEnum E>
QString enumDebugText(E value) {
    const std::string_view type = EnumWire<E>::typeName;
    return QString::fromUtf8(type.data(), qsizetype(type.size())) + QLatin1Char('.') +
           enumName(value);
}

// "unknown value "x" (supported: a, b)": the reader's error for a text that names no member.
template <WireEnum E>
std::string enumUnknownValueMessage(std::string_view text) {
    std::string message = "unknown value \"" + std::string(text) + "\" (supported: ";
    bool first = true;
    for (const auto& entry : EnumWire<E>::values) {
        message += (first ? "\"" : ", \"") + std::string(entry.wire) + "\"";
        first = false;
    }
    return message + ")";
}

template <class T, class = void>
struct JsonCodec;

template <class T>
Json toJsonValue(const T& value) {
    return JsonCodec<T>::write(value);
}

template <class T>
void fromJsonValue(const Json& j, T& out) {
    JsonCodec<T>::read(j, out);
}

template <class T>
T fromJsonValue(const Json& j) {
    T value{};
    JsonCodec<T>::read(j, value);
    return value;
}

// Reading a value its owner gives up (a reply just parsed): a codec that keeps JSON as it is
// (free content, records holding it) declares `take(Json&&, T&)` and moves it out instead of
// copying; every other codec reads it as usual. The result is the same either way.
template <class Codec, class T>
void takeJsonValue(Json&& j, T& out) {
    if constexpr (requires { Codec::take(std::move(j), out); }) {
        Codec::take(std::move(j), out);
    } else {
        Codec::read(j, out);
    }
}

template <class T>
T fromJsonValue(Json&& j) {
    T value{};
    takeJsonValue<JsonCodec<T>>(std::move(j), value);
    return value;
}

template <>
struct JsonCodec<Json> {
    static Json write(const Json& v) { return v; }
    static void read(const Json& j, Json& out) { out = j; }
    static void take(Json&& j, Json& out) { out = std::move(j); }
};

template <>
struct JsonCodec<bool> {
    static Json write(bool v) { return v; }
    static void read(const Json& j, bool& out) {
        if (!j.is_boolean()) {
            jsonTypeError("boolean", j);
        }
        out = j.get<bool>();
    }
};

template <class T>
struct JsonCodec<T, std::enable_if_t<std::is_integral_v<T> && !std::is_same_v<T, bool>>> {
    static Json write(T v) { return v; }
    static void read(const Json& j, T& out) {
        if (j.is_number_integer()) {
            if (j.is_number_unsigned()) {
                const auto u = j.get<uint64_t>();
                if (u > uint64_t(std::numeric_limits<T>::max())) {
                    throw JsonReadError({}, "integer out of range");
                }
                out = T(u);
                return;
            }
            const auto s = j.get<int64_t>();
            if constexpr (std::is_signed_v<T>) {
                if (s < int64_t(std::numeric_limits<T>::min()) ||
                    s > int64_t(std::numeric_limits<T>::max())) {
                    throw JsonReadError({}, "integer out of range");
                }
            } else if (s < 0) {
                throw JsonReadError({}, "integer out of range");
            }
            out = T(s);
            return;
        }
        if (j.is_number_float()) {
            const double d = std::trunc(j.get<double>());
            if (!std::isfinite(d) || d < double(std::numeric_limits<T>::min()) ||
                d >= double(std::numeric_limits<T>::max())) {
                throw JsonReadError({}, "integer out of range");
            }
            out = T(d);
            return;
        }
        jsonTypeError("integer", j);
    }
};

template <class T>
struct JsonCodec<T, std::enable_if_t<std::is_floating_point_v<T>>> {
    static Json write(T v) { return v; }
    static void read(const Json& j, T& out) {
        if (!j.is_number()) {
            jsonTypeError("number", j);
        }
        out = j.get<T>();
    }
};

template <>
struct JsonCodec<std::string> {
    static Json write(const std::string& v) { return v; }
    static void read(const Json& j, std::string& out) {
        if (!j.is_string()) {
            jsonTypeError("string", j);
        }
        out = j.get<std::string>();
    }
};

template <>
struct JsonCodec<QString> {
    static Json write(const QString& v) { return v.toStdString(); }
    static void read(const Json& j, QString& out) {
        if (!j.is_string()) {
            jsonTypeError("string", j);
        }
        out = QString::fromStdString(j.get_ref<const std::string&>());
    }
};

// Moments travel as ISO-8601 text (local without zone, UTC with "Z").
template <>
struct JsonCodec<QDateTime> {
    static Json write(const QDateTime& v);
    static void read(const Json& j, QDateTime& out);
};

template <WireEnum E>
struct JsonCodec<E> {
    static Json write(E v) { return std::string(enumToWire(v)); }
    static void read(const Json& j, E& out) {
        if (!j.is_string()) {
            jsonTypeError("string", j);
        }
        const auto& text = j.get_ref<const std::string&>();
        const auto v = enumFromWire<E>(text);
        if (!v) {
            throw JsonReadError({}, enumUnknownValueMessage<E>(text));
        }
        out = *v;
    }
};

template <class T>
struct JsonCodec<std::optional<T>> {
    static Json write(const std::optional<T>& v) { return v ? toJsonValue(*v) : Json(nullptr); }
    static void read(const Json& j, std::optional<T>& out) {
        if (j.is_null()) {
            out.reset();
            return;
        }
        T value{};
        fromJsonValue(j, value);
        out = std::move(value);
    }
};

namespace detail {
template <class Seq>
Json writeArray(const Seq& seq) {
    Json a = Json::array();
    for (const auto& v : seq) {
        a.push_back(toJsonValue(v));
    }
    return a;
}

template <class T, class Add>
void readArray(const Json& j, Add add) {
    if (!j.is_array()) {
        jsonTypeError("array", j);
    }
    for (size_t i = 0; i < j.size(); ++i) {
        T value{};
        try {
            fromJsonValue(j[i], value);
        } catch (const JsonReadError& e) {
            throw e.under("[" + std::to_string(i) + "]");
        }
        add(std::move(value));
    }
}

template <class K>
std::string keyText(const K& k) {
    if constexpr (std::is_same_v<K, QString>) {
        return k.toStdString();
    } else {
        return k;
    }
}

template <class K>
K keyFrom(const std::string& s) {
    if constexpr (std::is_same_v<K, QString>) {
        return QString::fromStdString(s);
    } else {
        return s;
    }
}

template <class Map>
Json writeObject(const Map& map) {
    Json o = Json::object();
    for (auto it = map.begin(); it != map.end(); ++it) {
        if constexpr (requires { it.key(); }) {
            o[keyText(it.key())] = toJsonValue(it.value());
        } else {
            o[keyText(it->first)] = toJsonValue(it->second);
        }
    }
    return o;
}

template <class K, class T, class Put>
void readObject(const Json& j, Put put) {
    if (!j.is_object()) {
        jsonTypeError("object", j);
    }
    for (auto it = j.begin(); it != j.end(); ++it) {
        T value{};
        try {
            fromJsonValue(it.value(), value);
        } catch (const JsonReadError& e) {
            throw e.under(it.key());
        }
        put(keyFrom<K>(it.key()), std::move(value));
    }
}
} // namespace detail

template <class T>
struct JsonCodec<std::vector<T>> {
    static Json write(const std::vector<T>& v) { return detail::writeArray(v); }
    static void read(const Json& j, std::vector<T>& out) {
        out.clear();
        detail::readArray<T>(j, [&](T&& v) { out.push_back(std::move(v)); });
    }
};

template <class T>
struct JsonCodec<QList<T>> {
    static Json write(const QList<T>& v) { return detail::writeArray(v); }
    static void read(const Json& j, QList<T>& out) {
        out.clear();
        detail::readArray<T>(j, [&](T&& v) { out.push_back(std::move(v)); });
    }
};

template <class T>
struct JsonCodec<std::set<T>> {
    static Json write(const std::set<T>& v) { return detail::writeArray(v); }
    static void read(const Json& j, std::set<T>& out) {
        out.clear();
        detail::readArray<T>(j, [&](T&& v) { out.insert(std::move(v)); });
    }
};

template <class T>
struct JsonCodec<QSet<T>> {
    static Json write(const QSet<T>& v) { return detail::writeArray(v); }
    static void read(const Json& j, QSet<T>& out) {
        out.clear();
        detail::readArray<T>(j, [&](T&& v) { out.insert(std::move(v)); });
    }
};

template <class K, class T>
struct JsonCodec<std::map<K, T>> {
    static Json write(const std::map<K, T>& v) { return detail::writeObject(v); }
    static void read(const Json& j, std::map<K, T>& out) {
        out.clear();
        detail::readObject<K, T>(j, [&](K&& k, T&& v) { out.emplace(std::move(k), std::move(v)); });
    }
};

template <class K, class T>
struct JsonCodec<QMap<K, T>> {
    static Json write(const QMap<K, T>& v) { return detail::writeObject(v); }
    static void read(const Json& j, QMap<K, T>& out) {
        out.clear();
        detail::readObject<K, T>(j, [&](K&& k, T&& v) { out.insert(std::move(k), std::move(v)); });
    }
};

// Text helpers at the library boundary.
inline std::string toStd(const QString& s) {
    return s.toStdString();
}
inline QString toQ(const std::string& s) {
    return QString::fromStdString(s);
}

// Equality of JSON values by content: objects compare by their members regardless of order,
// arrays element by element, numbers by value (1 equals 1.0).
bool jsonEquivalent(const Json& a, const Json& b);
// A hash that agrees with jsonEquivalent.
size_t jsonHash(const Json& value);

// Nesting of arrays and objects that parseJson accepts: writing, hashing and emitting a value
// recurse once per level, so deeper text is refused before it becomes a value.
inline constexpr size_t kMaxJsonDepth = 512;

// Parses JSON text; malformed or too deeply nested text throws FormatError.
Json parseJson(std::string_view text);
Json parseJson(const QByteArray& text);
// The same reader for text that may not be JSON at all: nothing where parseJson would throw.
std::optional<Json> tryParseJson(std::string_view text);
// Compact JSON text (no white space), UTF-8.
std::string dumpJson(const Json& value);
// The text form of a value read leniently: a text as it is, nothing for null, else its JSON
// ("true", "42", "0.5", "[1]").
QString jsonText(const Json& value);

} // namespace app
