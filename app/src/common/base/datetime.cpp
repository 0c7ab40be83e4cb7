/*
 * Converts moments to and from text. formatIsoUtcMicros() writes a microsecond count, by plain
 * arithmetic for the common years and through QDateTime for the others. parseIsoLenient() reads
 * ISO-like text into a UTC moment when it names a zone and into local time when it does not, and
 * formatIso() marks just the UTC ones with "Z". getLastUpdateTimeDesc() picks the largest unit
 * that fits an age and leaves the wording to the text functions it is given.
 */
#include "common/base/datetime.h"

#include <QRegularExpression>
#include <QTimeZone>
#include <chrono>
#include <cstdio>

namespace app {

int64_t nowMicros() {
    using namespace std::chrono;
    return duration_cast<microseconds>(system_clock::now().time_since_epoch()).count();
}

QString formatIsoUtcMicros(int64_t micros) {
    // The diagnostics log stamps every line: the common years are written without the
    // calendar machinery.
    constexpr int64_t kYear10000 = 253'402'300'800'000'000;
    // Within this range division needs no care for negative remainders and the year fits its four
    // digits.
    if (micros >= 0 && micros < kYear10000) {
        using namespace std::chrono;
        const sys_days day = floor<days>(sys_time<microseconds>(microseconds(micros)));
        const year_month_day date(day);
        const int64_t inDay = micros - duration_cast<microseconds>(day.time_since_epoch()).count();
        const int64_t seconds = inDay / 1'000'000;
        const int64_t fraction = inDay % 1'000'000;
        char text[40];
        int length =
            std::snprintf(text, sizeof text, "%04d-%02u-%02uT%02d:%02d:%02d.%03d", int(date.year()),
                          unsigned(date.month()), unsigned(date.day()), int(seconds / 3600),
                          int(seconds / 60 % 60), int(seconds % 60), int(fraction / 1000));
        // Microseconds are written only when they are not zero: a fraction of 123456 gives
        // ".123456", but 123000 stays ".123".
        if (fraction % 1000 != 0) {
            length += std::snprintf(text + length, sizeof text - size_t(length), "%03d",
                                    int(fraction % 1000));
        }
        // Overwrites the terminator snprintf left, which is why the length is passed explicitly
        // below.
        text[length++] = 'Z';
        return QString::fromLatin1(text, length);
    }
    int64_t ms = micros / 1000;
    int64_t us = micros % 1000;
    // Division truncates toward zero, so a moment before 1970 can leave a negative remainder. For
    // -1 this turns 0 ms and -1 us into -1 ms and 999 us, which prints as 23:59:59.999999 of the
    // day before.
    if (us < 0) {
        us += 1000;
        ms -= 1;
    }
    const QDateTime t = QDateTime::fromMSecsSinceEpoch(ms, QTimeZone::utc());
    QString text = t.toString(QStringLiteral("yyyy-MM-ddTHH:mm:ss.zzz"));
    if (us != 0) {
        text += QStringLiteral("%1").arg(us, 3, 10, QLatin1Char('0'));
    }
    return text + QLatin1Char('Z');
}

QString formatIso(const QDateTime& moment) {
    QString text = moment.toString(QStringLiteral("yyyy-MM-ddTHH:mm:ss.zzz"));
    // UTC moments come as Qt::UTC or as the UTC time zone (what parseIsoLenient gives).
    if (moment.timeSpec() == Qt::UTC ||
        (moment.timeSpec() == Qt::TimeZone && moment.timeZone() == QTimeZone::utc())) {
        text += QLatin1Char('Z');
    }
    return text;
}

std::optional<QDateTime> parseIsoLenient(QStringView text) {
    // Never destroyed: the logger's writer thread may still read times while the process exits.
    static const QRegularExpression& pattern = *new QRegularExpression(QStringLiteral(
        R"(^\s*(\d{4})-(\d{2})-(\d{2})(?:[T ](\d{2})(?::?(\d{2})(?::?(\d{2})(?:[.,](\d+))?)?)?)?)"
        R"(\s*(Z|z|[+-]\d{2}(?::?\d{2})?)?\s*$)"));
    // Each finer part of the time is nested in the coarser one, so "2024-05-01T10" matches with
    // minutes and seconds left out; a zone may follow even a bare date.
    const auto m = pattern.match(text);
    if (!m.hasMatch()) {
        return std::nullopt;
    }
    const QDate date(m.capturedView(1).toInt(), m.capturedView(2).toInt(),
                     m.capturedView(3).toInt());
    int msec = 0;
    if (m.hasCaptured(7)) {
        // Padding before the cut makes "5" read as 500 ms; further digits are dropped, not
        // rounded, so "1239" gives 123.
        const QString fraction = (m.captured(7) + QStringLiteral("000")).left(3);
        msec = fraction.toInt();
    }
    const QTime time(m.hasCaptured(4) ? m.capturedView(4).toInt() : 0,
                     m.hasCaptured(5) ? m.capturedView(5).toInt() : 0,
                     m.hasCaptured(6) ? m.capturedView(6).toInt() : 0, msec);
    // The pattern checks digits only; a day such as 2024-02-30 or an hour of 25 is refused here.
    if (!date.isValid() || !time.isValid()) {
        return std::nullopt;
    }
    if (!m.hasCaptured(8)) {
        return QDateTime(date, time, Qt::LocalTime);
    }
    const QStringView zone = m.capturedView(8);
    if (zone.compare(u"Z", Qt::CaseInsensitive) == 0) {
        return QDateTime(date, time, QTimeZone::utc());
    }
    const int sign = zone.front() == u'-' ? -1 : 1;
    // Without the colon "+05:30" and "+0530" read alike, and "+05" leaves the minutes at 0.
    const QString digits = zone.mid(1).toString().remove(QLatin1Char(':'));
    const int hours = digits.left(2).toInt();
    const int minutes = digits.size() > 2 ? digits.mid(2, 2).toInt() : 0;
    QDateTime utc(date, time, QTimeZone::utc());
    // The fields were taken as if they were UTC, so the offset is subtracted: 12:00 at "+02:00"
    // moves back 7200 s to 10:00 UTC.
    return utc.addSecs(-sign * (hours * 3600 + minutes * 60));
}

QString show(const QDateTime& moment) {
    return moment.toString(QStringLiteral("yyyy-MM-dd"));
}

QString showFull(const QDateTime& moment) {
    return moment.toString(QStringLiteral("yyyy-MM-dd HH:mm:ss"));
}

namespace {
std::function<QString(int64_t)> englishPlural(const char* unit) {
    const QString one = QStringLiteral("1 %1 ago").arg(QLatin1String(unit));
    const QString many = QStringLiteral(" %1s ago").arg(QLatin1String(unit));
    // The texts are captured by value because the returned function outlives this call.
    return [one, many](int64_t n) { return n == 1 ? one : QString::number(n) + many; };
}
} // namespace

const TimeAgoTexts& englishTimeAgoTexts() {
    static const TimeAgoTexts texts{
        englishPlural("year"), englishPlural("month"),  englishPlural("day"),
        englishPlural("hour"), englishPlural("minute"), [] { return QStringLiteral("Just now"); },
    };
    return texts;
}

QString getLastUpdateTimeDesc(const QDateTime& moment, const TimeAgoTexts& texts,
                              const QDateTime& now) {
    // Negative when moment lies after now; every test for a larger unit then fails and the result
    // is justNow().
    const int64_t ms = moment.msecsTo(now);
    const int64_t days = ms / 86'400'000;
    const int64_t hours = ms / 3'600'000;
    const int64_t minutes = ms / 60'000;
    // The limits keep each quotient at 1 or more: 365 days give 1 year and 30 days 1 month, while
    // 364 days still read as 12 months.
    if (days > 364) {
        return texts.yearsAgo(days / 365);
    }
    if (days > 29) {
        return texts.monthsAgo(days / 30);
    }
    if (days > 0) {
        return texts.daysAgo(days);
    }
    if (hours > 0) {
        return texts.hoursAgo(hours);
    }
    if (minutes < 1) {
        return texts.justNow();
    }
    return texts.minutesAgo(minutes);
}

} // namespace app
