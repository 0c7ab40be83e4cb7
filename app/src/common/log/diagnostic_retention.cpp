#include "common/log/diagnostic_retention.h"

#include "common/base/ecma_regex.h"

#include <algorithm>
#include <iterator>

namespace app {

namespace {

// The value of count ASCII digits at text[at], or -1.
int digits(QStringView text, qsizetype at, int count) {
    int value = 0;
    for (int i = 0; i < count; ++i) {
        const char16_t c = text[at + i].unicode();
        if (c < u'0' || c > u'9') {
            return -1;
        }
        value = value * 10 + (c - u'0');
    }
    return value;
}

// The microseconds of a fraction's first six digits (from text[from] up to a non-digit).
int fractionMicros(QStringView text, qsizetype from) {
    int micros = 0;
    int scale = 100000;
    for (qsizetype i = from; i < text.size() && text[i] >= u'0' && text[i] <= u'9'; ++i) {
        micros += (text[i].unicode() - u'0') * scale;
        scale /= 10;
    }
    return micros;
}

// The diagnostics log's own form, yyyy-MM-ddTHH:mm:ss[.fraction]Z, read without the cost of a
// time-zone aware reader (a pruning pass reads thousands of them); nothing for any other form.
std::optional<int64_t> parseUtcRecordTime(QStringView text) {
    if (text.size() < 20 || text.back() != u'Z' || text[4] != u'-' || text[7] != u'-' ||
        text[10] != u'T' || text[13] != u':' || text[16] != u':') {
        return std::nullopt;
    }
    const int year = digits(text, 0, 4);
    const int month = digits(text, 5, 2);
    const int day = digits(text, 8, 2);
    const int hour = digits(text, 11, 2);
    const int minute = digits(text, 14, 2);
    const int second = digits(text, 17, 2);
    const bool fraction = text.size() > 21 && text[19] == u'.' &&
                          digits(text, 20, int(text.size() - 21)) >= 0 && text.size() <= 29;
    if (text.size() > 20 && !fraction) {
        return std::nullopt;
    }
    const std::chrono::year_month_day date{std::chrono::year(year),
                                           std::chrono::month(unsigned(month)),
                                           std::chrono::day(unsigned(day))};
    if (year < 1 || !date.ok() || hour < 0 || hour > 23 || minute < 0 || minute > 59 ||
        second < 0 || second > 59) {
        return std::nullopt;
    }
    const int64_t days = std::chrono::sys_days(date).time_since_epoch().count();
    return ((days * 24 + hour) * 60 + minute) * 60'000'000LL + second * 1'000'000LL +
           (fraction ? fractionMicros(text, 20) : 0);
}

} // namespace

std::optional<int64_t> parseDiagnosticTimeMicros(QStringView text) {
    if (const std::optional<int64_t> fast = parseUtcRecordTime(text)) {
        return fast;
    }
    const std::optional<QDateTime> parsed = parseIsoLenient(text);
    if (!parsed) {
        return std::nullopt;
    }
    qsizetype point = text.indexOf(u'.', 10);
    if (point < 0) {
        point = text.indexOf(u',', 10);
    }
    // The reader keeps milliseconds; the digits below them are added here.
    const int subMillis = point >= 0 ? fractionMicros(text, point + 1) % 1000 : 0;
    return parsed->toMSecsSinceEpoch() * 1000 + subMillis;
}

std::optional<int64_t> diagnosticLogTime(const Log& log) {
    return log.atMicros ? log.atMicros : parseDiagnosticTimeMicros(log.dateTime);
}

bool isRecentDiagnosticLog(const Log& log, int64_t now) {
    const std::optional<int64_t> at = diagnosticLogTime(log);
    return at && *at >= now - kDiagnosticRetentionMicros;
}

QList<Log> retainRecentDiagnosticLogs(const QList<Log>& logs, int64_t now) {
    const int64_t cutoff = now - kDiagnosticRetentionMicros;
    const auto recent = [cutoff](const Log& log) {
        const std::optional<int64_t> at = diagnosticLogTime(log);
        return at && *at >= cutoff;
    };
    // Usually nothing goes: the list is handed back as it is, without a copy.
    const auto firstOld = std::find_if_not(logs.begin(), logs.end(), recent);
    if (firstOld == logs.end()) {
        return logs;
    }
    QList<Log> kept;
    kept.reserve(logs.size());
    kept.append(QList<Log>(logs.begin(), firstOld));
    std::copy_if(firstOld + 1, logs.end(), std::back_inserter(kept), recent);
    return kept;
}

QString retainRecentPersistentDiagnosticText(QStringView text, int64_t now) {
    // Never destroyed: the logger's writer thread may still prune while the process exits.
    static const EcmaRegex& timestamp =
        *new EcmaRegex(u"^(\\d{4}-\\d{2}-\\d{2}T\\d{2}:\\d{2}:\\d{2}(?:\\.\\d+)?Z?)\\s");
    const int64_t cutoff = now - kDiagnosticRetentionMicros;
    QString kept;
    qsizetype recordStart = -1; // the open record spans text[recordStart, recordEnd)
    qsizetype recordEnd = -1;
    bool recordRecent = false;
    const auto close = [&] {
        if (recordStart >= 0 && recordRecent) {
            if (!kept.isEmpty()) {
                kept += u'\n';
            }
            kept += text.mid(recordStart, recordEnd - recordStart);
        }
        recordStart = -1;
    };
    EcmaRegex::Match m;
    // The empty piece after a final "\n" is not a line, so the result has no final line break.
    qsizetype lineStart = 0;
    while (lineStart < text.size()) {
        qsizetype lineEnd = text.indexOf(u'\n', lineStart);
        if (lineEnd < 0) {
            lineEnd = text.size();
        }
        const QStringView line = text.mid(lineStart, lineEnd - lineStart);
        std::optional<int64_t> at;
        if (timestamp.find(line, 0, m)) {
            at = parseDiagnosticTimeMicros(line.mid(m.start(1), m.end(1) - m.start(1)));
        }
        if (at) {
            close();
            recordStart = lineStart;
            recordRecent = *at >= cutoff;
        }
        if (recordStart >= 0) {
            recordEnd = lineEnd;
        }
        lineStart = lineEnd + 1;
    }
    close();
    return kept;
}

} // namespace app
