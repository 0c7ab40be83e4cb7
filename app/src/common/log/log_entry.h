#pragma once

#include "common/base/datetime.h"
#include "common/data/enum_wire.h"
#include "common/data/record.h"

#include <QDateTime>
#include <QString>
#include <cstdint>
#include <limits>
#include <optional>

namespace app {

// Levels of log lines, core settings and core updates.
APP_ENUM(LogLevel, debug, info, warning, error, silent)

// One log line, from the core or from the client itself. dateTime is local time in the form
// yyyy-MM-dd HH:mm:ss. Read from JSON, a line is stamped with the time it was read at: the
// core's own "dateTime" is not taken.
struct Log {
    LogLevel logLevel = LogLevel::info;
    QString payload;
    QString dateTime;
    // The instant that dateTime names, in microseconds since the Unix epoch, where the line was
    // stamped here: the log lists test the age of every line they keep on each append, and a
    // number spares reading the text again. Derived from dateTime, so not part of equality.
    std::optional<int64_t> atMicros;

    struct Stamp {
        QString dateTime;
        int64_t atMicros;
    };

    // An info line of the client stamped now.
    static Log app(const QString& payload) {
        Stamp now = stampNow();
        return Log{LogLevel::info, payload, std::move(now.dateTime), now.atMicros};
    }
    static QString logTimeNow() { return stampNow().dateTime; }
    static Stamp stampNow() { return stampAt(QDateTime::currentMSecsSinceEpoch() * 1000); }
    // The whole second of an instant (microseconds since the Unix epoch) as a log line's time and
    // as a number. Lines arrive many to a second: each thread makes the text of a second once.
    static Stamp stampAt(int64_t micros) {
        const int64_t second = micros - ((micros % 1'000'000) + 1'000'000) % 1'000'000;
        thread_local int64_t cachedSecond = std::numeric_limits<int64_t>::min();
        thread_local QString cachedText;
        if (second != cachedSecond) {
            cachedText = showFull(QDateTime::fromMSecsSinceEpoch(second / 1000));
            cachedSecond = second;
        }
        return {cachedText, second};
    }

    bool operator==(const Log& other) const {
        return logLevel == other.logLevel && payload == other.payload && dateTime == other.dateTime;
    }
};

APP_RECORD(Log, APP_FIELD_KEY(logLevel, "LogLevel"), APP_FIELD_KEY(payload, "Payload"),
           APP_FIELD(dateTime, kWriteOnly))

inline void afterJsonRead(const Json&, Log& log) {
    Log::Stamp now = Log::stampNow();
    log.dateTime = std::move(now.dateTime);
    log.atMicros = now.atMicros;
}

} // namespace app
