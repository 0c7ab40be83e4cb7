#pragma once

// How model values are encoded into columns: booleans as 0/1, date-times as whole Unix seconds
// read back in local time, enumerations by member name, lists, sets, maps and the subscription
// information as compact JSON text.

#include "common/base/errors.h"
#include "common/data/json.h"
#include "database/sql_value.h"
#include "models/profile.h"
#include "models/values.h"

#include <QByteArray>
#include <QDateTime>
#include <QStringList>
#include <optional>
#include <string_view>

namespace app {

// A column holding a value as compact JSON text (non-ASCII characters as themselves). Reading
// demands the exact shape: malformed text or another shape throws FormatError, nothing is
// repaired.
template <class T>
struct JsonTextConverter {
    static QByteArray toSql(const T& value) {
        return QByteArray::fromStdString(dumpJson(toJsonValue(value)));
    }
    static T fromSql(std::string_view text) { return fromJsonValue<T>(parseJson(text)); }
};

// proxy_groups.proxies and use: a JSON array of strings in list order.
using StringListConverter = JsonTextConverter<QStringList>;
// profiles.unfold_set: a JSON array in insertion order; a repeated string is kept once.
using StringSetConverter = JsonTextConverter<OrderedSet<QString>>;
// profiles.selected_map: a JSON object in the map's order, every value a string.
using StringMapConverter = JsonTextConverter<OrderedMap<QString, QString>>;
// profiles.subscription_info: the record's own JSON object.
using SubscriptionInfoConverter = JsonTextConverter<SubscriptionInfo>;

// The nullable form of a converter: no value is SQL NULL.
template <class Converter, class T>
SqlValue nullableToSql(const std::optional<T>& value) {
    return value ? SqlValue(Converter::toSql(*value)) : SqlValue();
}

namespace sql {

// The member's name, pointing into the static name table (no copy).
template <WireEnum E>
QByteArray enumToSql(E value) {
    for (const auto& entry : EnumWire<E>::values) {
        if (entry.value == value) {
            return QByteArray::fromRawData(entry.name.data(), qsizetype(entry.name.size()));
        }
    }
    return {};
}

// The member whose name equals the text exactly.
template <WireEnum E>
E enumFromSql(std::string_view text) {
    if (const auto v = enumFromName<E>(text)) {
        return *v;
    }
    throw ArgumentError("No enum value with that name");
}

// Whole seconds since the epoch; the fraction of the second is dropped.
inline int64_t dateTimeToSql(const QDateTime& moment) {
    const int64_t ms = moment.toMSecsSinceEpoch();
    return ms >= 0 ? ms / 1000 : -((-ms + 999) / 1000);
}

inline QDateTime dateTimeFromSql(int64_t seconds) {
    return QDateTime::fromSecsSinceEpoch(seconds, Qt::LocalTime);
}

} // namespace sql

} // namespace app
