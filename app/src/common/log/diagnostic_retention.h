#pragma once

#include "common/base/datetime.h"
#include "common/log/log_entry.h"

#include <QList>
#include <QString>
#include <QStringView>
#include <cstdint>

namespace app {

// Diagnostics keep only the last five minutes.
inline constexpr int64_t kDiagnosticRetentionMicros = 300'000'000;

// The instant of a lenient ISO-8601 text (see parseIsoLenient) in microseconds since the Unix
// epoch, with every fraction digit down to the microsecond; nothing when it does not parse.
std::optional<int64_t> parseDiagnosticTimeMicros(QStringView text);

// The instant of a log entry in microseconds since the Unix epoch: its stamp's number, else its
// time text read (local time unless marked "Z"); nothing when the text does not parse.
std::optional<int64_t> diagnosticLogTime(const Log& log);

// True when the entry's time is not older than five minutes at now (microseconds since the Unix
// epoch); an unparsable time is not recent.
bool isRecentDiagnosticLog(const Log& log, int64_t now = nowMicros());

// The recent entries, order kept.
QList<Log> retainRecentDiagnosticLogs(const QList<Log>& logs, int64_t now = nowMicros());

// The records of a diagnostics log text that are at most five minutes old at now. A record is a
// line that starts with an ISO-8601 time and white space, plus the lines after it that do not;
// lines before the first record are dropped. The kept records are joined with "\n" and the
// result has no final line break.
QString retainRecentPersistentDiagnosticText(QStringView text, int64_t now = nowMicros());

} // namespace app
