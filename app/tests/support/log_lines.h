#pragma once

// Whether the process-wide logger took a line containing text since it started (its start-up
// buffer keeps every line in tests, where no sink takes them).

#include "common/log/common_print.h"

#include <QString>
#include <algorithm>

namespace app::test {

inline bool logged(const QString& text) {
    const QList<Log> logs = commonPrint().pendingLogs();
    return std::any_of(logs.begin(), logs.end(),
                       [&](const Log& log) { return log.payload.contains(text); });
}

} // namespace app::test
