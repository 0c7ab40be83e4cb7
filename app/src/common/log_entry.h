#pragma once

#include "common/record.h"

#include <QString>

namespace app {

// Levels of log lines, core settings and core updates; the wire text is the member name.
enum class LogLevel { debug, info, warning, error, silent };

template <>
struct EnumWire<LogLevel> {
    static constexpr std::array values{
        std::pair{LogLevel::debug, "debug"}, std::pair{LogLevel::info, "info"},
        std::pair{LogLevel::warning, "warning"}, std::pair{LogLevel::error, "error"},
        std::pair{LogLevel::silent, "silent"}};
};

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
