#pragma once

#include <QDateTime>
#include <QString>
#include <QStringView>
#include <cstdint>
#include <functional>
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

// yyyy-MM-dd of the moment as it stands (local moments in local time).
QString show(const QDateTime& moment);
// yyyy-MM-dd HH:mm:ss of the moment as it stands.
QString showFull(const QDateTime& moment);

// The time-ago messages, each of a whole number n; the localisation fills them, English by
// default.
struct TimeAgoTexts {
    std::function<QString(int64_t)> yearsAgo;
    std::function<QString(int64_t)> monthsAgo;
    std::function<QString(int64_t)> daysAgo;
    std::function<QString(int64_t)> hoursAgo;
    std::function<QString(int64_t)> minutesAgo;
    std::function<QString()> justNow;
};
const TimeAgoTexts& englishTimeAgoTexts();

// How long ago moment was, in the largest unit that fits: years from 365 days, months (of 30
// days) from 30 days, then days, hours, minutes; under a minute, and for future moments,
// "just now".
QString getLastUpdateTimeDesc(const QDateTime& moment,
                              const TimeAgoTexts& texts = englishTimeAgoTexts(),
                              const QDateTime& now = QDateTime::currentDateTime());

} // namespace app
