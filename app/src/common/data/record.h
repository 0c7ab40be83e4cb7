#pragma once

// Records are plain structs with `bool operator==(const X&) const = default;`. One field list per
// record, declared with APP_RECORD next to the struct, gives it:
//   - toJson(record): every field in declaration order, absent optional values as null;
//   - fromJson(json, record) / recordFromJson<R>(json): strict reading; a missing or null key
//     keeps the field's default unless the field is required;
//   - debugString(record): "Name(field: value, ...)", secrets hidden;
//   - hashValue(record), qHash and std::hash: a hash that agrees with the record's equality.
// A record that needs a last step after reading (a value stamped at read time, a default that
// depends on which keys were present) declares `void afterJsonRead(const Json&, Type&)` next to
// its field list; the reader calls it once every field has been read.
//
//   struct Point { int x = 0; std::optional<QString> label; };
//   APP_RECORD(Point, APP_FIELD(x, kRequired), APP_FIELD_KEY(label, "point-label"))

#include "common/data/json.h"

#include <QSet>
#include <QStringList>
#include <chrono>
#include <functional>
#include <tuple>
#include <utility>

namespace app {

enum FieldFlag : unsigned {
    kRequired = 1u << 0,  // a missing or null key fails the read
    kSecret = 1u << 1,    // never shown by debugString
    kTolerant = 1u << 2,  // a value that fails to read is replaced by the field's default
    kNoJson = 1u << 3,    // not part of the JSON form
    kWriteOnly = 1u << 4, // written, but ignored by the reader
};

template <class R, class T, class Codec = JsonCodec<T>>
struct FieldDesc {
    using Record = R;
    using Type = T;
    using CodecType = Codec;
    const char* name;
    const char* key;
    T R::*member;
    unsigned flags;
};

template <class R, class T>
constexpr FieldDesc<R, T> makeField(const char* name, const char* key, T R::*member,
                                    unsigned flags = 0) {
    return {name, key, member, flags};
}

template <class Codec, class R, class T>
constexpr FieldDesc<R, T, Codec> makeFieldWith(const char* name, const char* key, T R::*member,
                                               unsigned flags = 0) {
    return {name, key, member, flags};
}

template <class R>
struct RecordInfo;

template <class R>
concept Reflected = requires {
    RecordInfo<R>::fields();
};

// Diagnostic text of any value: records by their fields, lists as [a, b], maps as {k: v}.
template <class T>
QString debugValue(const T& v);

template <Reflected R>
QString debugString(const R& record) {
    QStringList parts;
    std::apply(
        [&](const auto&... f) {
            ((parts << QString::fromUtf8(f.name) + QStringLiteral(": ") +
                           ((f.flags & kSecret) ? QStringLiteral("***")
                                                : debugValue(record.*(f.member)))),
             ...);
        },
        RecordInfo<R>::fields());
    return QString::fromUtf8(RecordInfo<R>::name) + QLatin1Char('(') +
           parts.join(QStringLiteral(", ")) + QLatin1Char(')');
}

template <class T>
QString debugValue(const T& v) {
    if constexpr (Reflected<T>) {
        return debugString(v);
    } else if constexpr (requires { v.debugText(); }) {
        return v.debugText();
    } else if constexpr (requires { v.list().begin(); }) {
        return debugValue(v.list()); // bounded lists and the like show their items
    } else if constexpr (requires { std::chrono::duration_cast<std::chrono::microseconds>(v); }) {
        // H:MM:SS.ffffff, the way durations show in diagnostics.
        const auto us = std::chrono::duration_cast<std::chrono::microseconds>(v).count();
        const auto a = us < 0 ? -us : us;
        return QString::asprintf(
            "%s%lld:%02lld:%02lld.%06lld", us < 0 ? "-" : "",
            static_cast<long long>(a / 3600000000LL), static_cast<long long>(a / 60000000LL % 60),
            static_cast<long long>(a / 1000000LL % 60), static_cast<long long>(a % 1000000LL));
    } else if constexpr (std::is_same_v<T, QString>) {
        return v;
    } else if constexpr (std::is_same_v<T, std::string>) {
        return QString::fromStdString(v);
    } else if constexpr (std::is_same_v<T, bool>) {
        return v ? QStringLiteral("true") : QStringLiteral("false");
    } else if constexpr (std::is_arithmetic_v<T>) {
        return QString::number(v);
    } else if constexpr (WireEnum<T>) {
        return enumDebugText(v);
    } else if constexpr (std::is_same_v<T, QDateTime>) {
        return v.isValid() ? v.toString(Qt::ISODateWithMs) : QStringLiteral("null");
    } else if constexpr (std::is_same_v<T, Json>) {
        return QString::fromStdString(v.dump());
    } else if constexpr (requires {
                             v.has_value();
                             *v;
                         }) {
        return v ? debugValue(*v) : QStringLiteral("null");
    } else if constexpr (requires { v.begin()->first; }) {
        QStringList parts;
        for (const auto& [k, x] : v) {
            parts << debugValue(k) + QStringLiteral(": ") + debugValue(x);
        }
        return QLatin1Char('{') + parts.join(QStringLiteral(", ")) + QLatin1Char('}');
    } else if constexpr (requires { v.keyValueBegin(); }) {
        QStringList parts;
        for (auto it = v.keyValueBegin(); it != v.keyValueEnd(); ++it) {
            parts << debugValue(it->first) + QStringLiteral(": ") + debugValue(it->second);
        }
        return QLatin1Char('{') + parts.join(QStringLiteral(", ")) + QLatin1Char('}');
    } else if constexpr (requires {
                             v.begin();
                             v.end();
                         }) {
        QStringList parts;
        for (const auto& x : v) {
            parts << debugValue(x);
        }
        return QLatin1Char('[') + parts.join(QStringLiteral(", ")) + QLatin1Char(']');
    } else {
        static_assert(sizeof(T) == 0, "no diagnostic text for this type");
    }
}

// Hashes that agree with equality: records and ordered collections combine their parts in order,
// unordered collections (and types that say so through a hash() member) ignore the order.
inline size_t hashCombine(size_t seed, size_t h) {
    return seed ^ (h + 0x9e3779b97f4a7c15ULL + (seed << 6) + (seed >> 2));
}

template <class T>
struct IsQSet : std::false_type {};
template <class T>
struct IsQSet<QSet<T>> : std::true_type {};

template <class T>
size_t hashValue(const T& v);

template <Reflected R>
size_t hashRecord(const R& record) {
    size_t seed = std::hash<std::string_view>()(RecordInfo<R>::name);
    std::apply(
        [&](const auto&... f) { ((seed = hashCombine(seed, hashValue(record.*(f.member)))), ...); },
        RecordInfo<R>::fields());
    return seed;
}

template <class T>
size_t hashValue(const T& v) {
    if constexpr (Reflected<T>) {
        return hashRecord(v);
    } else if constexpr (requires { v.hash(); }) {
        return v.hash();
    } else if constexpr (requires { v.list().begin(); }) {
        return hashValue(v.list());
    } else if constexpr (std::is_same_v<T, Json>) {
        return jsonHash(v);
    } else if constexpr (std::is_same_v<T, QDateTime>) {
        return v.isValid() ? std::hash<qint64>()(v.toMSecsSinceEpoch()) : 0;
    } else if constexpr (std::is_floating_point_v<T>) {
        return v == 0 ? 0 : std::hash<T>()(v); // 0.0 and -0.0 are equal
    } else if constexpr (requires { std::hash<T>()(v); }) {
        return std::hash<T>()(v);
    } else if constexpr (requires { std::chrono::duration_cast<std::chrono::microseconds>(v); }) {
        return std::hash<int64_t>()(
            std::chrono::duration_cast<std::chrono::microseconds>(v).count());
    } else if constexpr (requires {
                             v.has_value();
                             *v;
                         }) {
        return v ? hashCombine(1, hashValue(*v)) : 0;
    } else if constexpr (requires {
                             v.first;
                             v.second;
                         }) {
        return hashCombine(hashValue(v.first), hashValue(v.second));
    } else if constexpr (requires { v.keyValueBegin(); }) {
        size_t sum = 0; // QMap and QHash: by content
        for (auto it = v.keyValueBegin(); it != v.keyValueEnd(); ++it) {
            sum += hashCombine(hashValue(it->first), hashValue(it->second));
        }
        return sum;
    } else if constexpr (requires { typename T::hasher; } || IsQSet<T>::value) {
        size_t sum = 0; // unordered: equal contents may iterate in another order
        for (const auto& x : v) {
            sum += hashValue(x);
        }
        return sum;
    } else if constexpr (requires {
                             v.begin();
                             v.end();
                         }) {
        size_t seed = 0;
        for (const auto& x : v) {
            seed = hashCombine(seed, hashValue(x));
        }
        return seed;
    } else {
        static_assert(sizeof(T) == 0, "no hash for this type");
    }
}

template <Reflected R>
size_t qHash(const R& record, size_t seed = 0) {
    return hashCombine(seed, hashRecord(record));
}

template <Reflected R>
Json toJson(const R& record) {
    Json o = Json::object();
    std::apply(
        [&](const auto&... f) {
            (
                [&] {
                    if (!(f.flags & kNoJson)) {
                        using F = std::decay_t<decltype(f)>;
                        o[f.key] = F::CodecType::write(record.*(f.member));
                    }
                }(),
                ...);
        },
        RecordInfo<R>::fields());
    return o;
}

namespace detail {
template <class Codec, class T>
void readField(const Json& j, T& out) {
    Codec::read(j, out);
}

template <class Codec, class T>
void readField(Json& j, T& out) {
    takeJsonValue<Codec>(std::move(j), out);
}

// Reads the fields out of j; a j that may be given up (not const) gives its values up, which
// holds since no two fields of a record read the same key.
template <Reflected R, class J>
void readRecord(J& j, R& record) {
    if (!j.is_object()) {
        jsonTypeError("object", j);
    }
    std::apply(
        [&](const auto&... f) {
            (
                [&] {
                    using F = std::decay_t<decltype(f)>;
                    if (f.flags & (kNoJson | kWriteOnly)) {
                        return;
                    }
                    const auto it = j.find(f.key);
                    if (it == j.end() || it->is_null()) {
                        if (f.flags & kRequired) {
                            throw JsonReadError(f.key, "missing required value");
                        }
                        return;
                    }
                    try {
                        typename F::Type value{};
                        readField<typename F::CodecType>(*it, value);
                        record.*(f.member) = std::move(value);
                    } catch (const JsonReadError& e) {
                        if (!(f.flags & kTolerant)) {
                            throw e.under(f.key);
                        }
                    }
                }(),
                ...);
        },
        RecordInfo<R>::fields());
}
} // namespace detail

template <Reflected R>
void fromJson(const Json& j, R& record) {
    detail::readRecord(j, record);
    if constexpr (requires { afterJsonRead(j, record); }) {
        afterJsonRead(j, record);
    }
}

// The same from a value the caller gives up. A record with a last step keeps j whole for it.
template <Reflected R>
void fromJson(Json&& j, R& record) {
    if constexpr (requires { afterJsonRead(j, record); }) {
        fromJson(std::as_const(j), record);
    } else {
        detail::readRecord(j, record);
    }
}

template <Reflected R>
R recordFromJson(const Json& j) {
    R record{};
    fromJson(j, record);
    return record;
}

template <Reflected R>
struct JsonCodec<R> {
    static Json write(const R& v) { return toJson(v); }
    static void read(const Json& j, R& out) {
        out = R{};
        fromJson(j, out);
    }
    static void take(Json&& j, R& out) {
        out = R{};
        fromJson(std::move(j), out);
    }
};

// The record read from j, or its default when anything in it fails to read.
template <Reflected R>
R safeRecordFromJson(const Json& j) {
    try {
        return recordFromJson<R>(j);
    } catch (const Error&) {
        return R{};
    }
}

// A nested record that must be a JSON object but whose content is read tolerantly: any failure
// inside gives the record's default instead of failing the outer read.
template <Reflected R>
struct SafeObjectCodec {
    static Json write(const R& v) { return toJson(v); }
    static void read(const Json& j, R& out) {
        if (!j.is_object()) {
            jsonTypeError("object", j);
        }
        out = safeRecordFromJson<R>(j);
    }
};

} // namespace app

template <app::Reflected R>
struct std::hash<R> {
    size_t operator()(const R& record) const { return app::hashRecord(record); }
};

// Declares the field list of a record; use at namespace app scope, after the struct.
#define APP_RECORD(Type, ...)                                                                      \
    template <>                                                                                    \
    struct RecordInfo<Type> {                                                                      \
        using Self = Type;                                                                         \
        static constexpr const char* name = #Type;                                                 \
        static auto fields() { return std::make_tuple(__VA_ARGS__); }                              \
    };

// A field whose JSON key is its own name.
#define APP_FIELD(member, ...) ::app::makeField(#member, #member, &Self::member, ##__VA_ARGS__)
// A field with another JSON key (the core's kebab-case keys).
#define APP_FIELD_KEY(member, key, ...) ::app::makeField(#member, key, &Self::member, ##__VA_ARGS__)
// A field written and read by its own codec.
#define APP_FIELD_CODEC(member, key, Codec, ...)                                                   \
    ::app::makeFieldWith<Codec>(#member, key, &Self::member, ##__VA_ARGS__)
