#pragma once

#include "common/base/datetime.h"
#include "common/data/enum_wire.h"
#include "common/data/record.h"

#include <QDateTime>
#include <QString>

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

    // An info line of the client stamped now.
    static Log app(const QString& payload) { return Log{LogLevel::info, payload, logTimeNow()}; }
    static QString logTimeNow() { return showFull(QDateTime::currentDateTime()); }

    bool operator==(const Log&) const = default;
};

APP_RECORD(Log, APP_FIELD_KEY(logLevel, "LogLevel"), APP_FIELD_KEY(payload, "Payload"),
           APP_FIELD(dateTime, kWriteOnly))

inline void afterJsonRead(const Json&, Log& log) {
    log.dateTime = Log::logTimeNow();
}

} // namespace app
