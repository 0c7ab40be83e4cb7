#pragma once

// How model values are encoded into columns: booleans as 0/1, date-times as whole Unix seconds
// read back in local time, enumerations by member name, lists, sets, maps and the subscription
// information as compact JSON text.

#include "common/errors.h"
#include "common/json.h"

#include <QByteArray>
#include <QDateTime>
#include <string_view>

namespace app::sql {

// JSON text of a value through its codec (string lists, ordered sets and maps, records).
template <class T>
QByteArray toJsonText(const T& value) {
    return QByteArray::fromStdString(dumpJson(toJsonValue(value)));
}

// Reads a JSON text of the required shape; malformed text or another shape throws FormatError.
template <class T>
T fromJsonText(std::string_view text) {
    return fromJsonValue<T>(parseJson(text));
}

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

} // namespace app::sql
