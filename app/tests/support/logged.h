#pragma once

// Whether the process-wide logger took a line holding the text (tests run without a sink, so
// every line stays in the start-up buffer).

#include "common/log/common_print.h"

#include <QString>
#include <algorithm>

namespace app::test {

inline bool wasLogged(const QString& text) {
    const QList<Log> logs = commonPrint().pendingLogs();
    return std::any_of(logs.begin(), logs.end(),
                       [&](const Log& log) { return log.payload.contains(text); });
}

} // namespace app::test
