#pragma once

// What the process-wide logger took since the current case began (its start-up buffer keeps its
// newest lines in tests, where no sink takes them). Earlier cases of the same process logged into
// the same buffer; their lines are not the current case's.

#include "common/log/common_print.h"

#include <QString>
#include <algorithm>
#include <gtest/gtest.h>

namespace app::test {

inline QList<Log> caseLogs() {
    QList<Log> logs = commonPrint().pendingLogs();
    const ::testing::TestInfo* current = ::testing::UnitTest::GetInstance()->current_test_info();
    if (!current) {
        return logs;
    }
    // Lines carry the whole second they were logged in: one of an earlier case that ended in the
    // second this case began counts as this case's.
    const int64_t startMicros = int64_t(current->result()->start_timestamp()) * 1000;
    const int64_t startSecond = startMicros - startMicros % 1'000'000;
    logs.removeIf([&](const Log& log) { return log.atMicros && *log.atMicros < startSecond; });
    return logs;
}

inline bool logged(const QString& text) {
    const QList<Log> logs = caseLogs();
    return std::any_of(logs.begin(), logs.end(),
                       [&](const Log& log) { return log.payload.contains(text); });
}

} // namespace app::test
