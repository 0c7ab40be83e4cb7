#pragma once

// What a file that writes log lines needs, without the logger's internals. Every line goes
// through the process-wide logger, which redacts it.

class QString;

namespace app {

enum class LogLevel;

void logLine(const QString& text, LogLevel level);
void logDebug(const QString& text);
void logInfo(const QString& text);
void logWarning(const QString& text);
void logError(const QString& text);

} // namespace app
