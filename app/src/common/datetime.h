#pragma once

#include <QDateTime>
#include <QString>
#include <QStringView>
#include <cstdint>
#include <optional>

namespace app {

// Microseconds since the Unix epoch, from the system clock.
int64_t nowMicros();

// ISO-8601 of a UTC instant with a trailing "Z": milliseconds, or microseconds when the
// microsecond part is not zero (2024-05-01T08:30:12.345Z, 2024-05-01T08:30:12.345678Z).
QString formatIsoUtcMicros(int64_t microsSinceEpoch);

// ISO-8601 of a moment as it stands: local moments without a zone mark, UTC moments with "Z",
// always with milliseconds (2024-05-01T08:30:12.345).
QString formatIso(const QDateTime& moment);

// Lenient ISO-8601: a date, optionally a time after "T" or a space, an optional fraction, and an
// optional "Z" or numeric offset. Without a zone the text is local time. Nothing on failure.
std::optional<QDateTime> parseIsoLenient(QStringView text);

} // namespace app
