#pragma once

// Records are plain structs with `bool operator==(const X&) const = default;`. One field list per
// record, declared with APP_RECORD next to the struct, gives it:
//   - toJson(record): every field in declaration order, absent optional values as null;
//   - fromJson(json, record) / recordFromJson<R>(json): strict reading; a missing or null key
//     keeps the field's default unless the field is required;
//   - debugString(record): "Name(field: value, ...)", secrets hidden.
//
//   struct Point { int x = 0; std::optional<QString> label; };
//   APP_RECORD(Point, APP_FIELD(x, kRequired), APP_FIELD_KEY(label, "point-label"))

#include "common/json.h"

#include <QStringList>
#include <tuple>

namespace app {

enum FieldFlag : unsigned {
    kRequired = 1u << 0, // a missing or null key fails the read
    kSecret = 1u << 1,   // never shown by debugString
    kTolerant = 1u << 2, // a value that fails to read is replaced by the field's default
    kNoJson = 1u << 3,   // not part of the JSON form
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

template <Reflected R>
void fromJson(const Json& j, R& record) {
    if (!j.is_object()) {
        jsonTypeError("object", j);
    }
    std::apply(
        [&](const auto&... f) {
            (
                [&] {
                    using F = std::decay_t<decltype(f)>;
                    if (f.flags & kNoJson) {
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
                        F::CodecType::read(*it, value);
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
};

} // namespace app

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
