/*
 * The four level helpers fix a level and call logLine, the one place here that reaches
 * commonPrint().
 */
#include "common/log/log.h"

#include "common/log/common_print.h"

namespace app {

// No level is filtered here, so even LogLevel::silent is passed on.
void logLine(const QString& text, LogLevel level) {
    commonPrint().log(text, level);
}

void logDebug(const QString& text) {
    logLine(text, LogLevel::debug);
}

void logInfo(const QString& text) {
    logLine(text, LogLevel::info);
}

void logWarning(const QString& text) {
    logLine(text, LogLevel::warning);
}

void logError(const QString& text) {
    logLine(text, LogLevel::error);
}

} // namespace app
