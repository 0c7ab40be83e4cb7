#pragma once

#include "common/enum.h"
#include "common/record.h"

#include <QString>

namespace app {

// Levels of log lines, core settings and core updates.
APP_ENUM(LogLevel, debug, info, warning, error, silent)

// One log line, from the core or from the client itself. dateTime is local time in the form
// yyyy-MM-dd HH:mm:ss.
struct Log {
    LogLevel logLevel = LogLevel::info;
    QString payload;
    QString dateTime;
    bool operator==(const Log&) const = default;
};

APP_RECORD(Log, APP_FIELD_KEY(logLevel, "LogLevel"), APP_FIELD_KEY(payload, "Payload"),
           APP_FIELD(dateTime, kRequired))

} // namespace app
