/*
 * These tests pin down the five-minute rule for diagnostics, from reading and writing time stamps
 * up to the places that apply it. The same limit is checked on the text of a log file, where a
 * record may run over several lines, on lists of log entries, and on the buffer that holds entries
 * until a sink takes them. The current time is passed in or comes from a callback, so ages are
 * exact and no test waits. The last part checks the time text itself against Qt's calendar and
 * against fixed strings.
 */
#include "common/log/diagnostic_retention.h"
#include "common/log/startup_log_buffer.h"
#include "support/test_times.h"

#include "support/qt_text.h"

#include <QTimeZone>
#include <gtest/gtest.h>

namespace app {
namespace {

using test::kNow;
using test::kSecond;

// Has no line break at the end, so each case places its own and can test what happens to the last
// one.
QString record(int64_t ageMicros, const QString& text) {
    return formatIsoUtcMicros(kNow - ageMicros) + QStringLiteral(" INFO ") + text;
}

// Gives the time in the machine's own zone, so cases built with it hold wherever the tests run.
// Anything finer than the format is cut off.
QString localText(int64_t micros, const QString& format) {
    return QDateTime::fromMSecsSinceEpoch(micros / 1000).toString(format);
}

struct TextCase {
    const char* name;
    QString input;
    QString expected;
};

// GoogleTest finds this by argument-dependent lookup, so it must stay in the namespace of
// TextCase. It makes a failure show the case's name and not the raw bytes.
void PrintTo(const TextCase& c, std::ostream* os) {
    *os << c.name;
}

class PersistentRetention : public testing::TestWithParam<TextCase> {};

TEST_P(PersistentRetention, KeepsTheRecordsOfTheLastFiveMinutes) {
    EXPECT_EQ(retainRecentPersistentDiagnosticText(GetParam().input, kNow), GetParam().expected);
}

// A line that does not begin with a valid time and a separator belongs to the record above it and
// is kept or dropped with it; with no record above, it is dropped. The limit is inclusive: 300
// seconds stay, 301 go. Blank lines inside a record survive, while the final line break is
// removed.
const TextCase kTextCases[] = {
    {"LinesBeforeTheFirstRecordAreDropped", "no time\n" + record(10 * kSecond, "a") + "\ncontinued",
     record(10 * kSecond, "a") + "\ncontinued"},
    {"ExactlyFiveMinutesStaysOneSecondMoreGoes",
     record(301 * kSecond, "old") + "\n" + record(300 * kSecond, "edge") + "\n",
     record(300 * kSecond, "edge")},
    {"AnOldRecordTakesItsContinuationLinesAlong",
     record(400 * kSecond, "old") + "\nold more\n" + record(1 * kSecond, "new") + "\n\nnew more\n",
     record(1 * kSecond, "new") + "\n\nnew more"},
    {"NoFinalLineBreak", record(0, "a") + "\n" + record(0, "b") + "\n",
     record(0, "a") + "\n" + record(0, "b")},
    {"TabSeparatesToo", formatIsoUtcMicros(kNow) + "\tINFO x",
     formatIsoUtcMicros(kNow) + "\tINFO x"},
    {"TimeWithoutSeparatorIsNoRecord", formatIsoUtcMicros(kNow) + "INFO x", ""},
    {"InvalidDateContinuesTheRecordBefore", record(0, "a") + "\n2024-13-45T99:99:99Z INFO bad",
     record(0, "a") + "\n2024-13-45T99:99:99Z INFO bad"},
    {"LocalTimeWithoutZone",
     localText(kNow - 5 * kSecond, "yyyy-MM-ddTHH:mm:ss.zzz") + " INFO local",
     localText(kNow - 5 * kSecond, "yyyy-MM-ddTHH:mm:ss.zzz") + " INFO local"},
    {"SecondsWithoutFraction", "2024-05-01T08:30:00Z INFO whole",
     "2024-05-01T08:30:00Z INFO whole"},
    {"Empty", "", ""},
};

// The names become part of the test names, so they must be unique and made of letters, digits or
// underscores only.
INSTANTIATE_TEST_SUITE_P(Texts, PersistentRetention, testing::ValuesIn(kTextCases),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(DiagnosticTime, ReadsEveryFractionDigitDownToTheMicrosecond) {
    const QDateTime local(QDate(2024, 5, 1), QTime(8, 30, 12), Qt::LocalTime);
    // kNow ends in .345678. A seventh digit is cut and not rounded, as .3456789 would otherwise
    // give .345679. A short fraction is filled up on the right: .3 means 300000 microseconds,
    // which is 45678 less than kNow. A text without a zone is read as local time. Impossible dates
    // and hours, the year 0 and a point without digits give no value.
    const struct {
        QString text;
        std::optional<int64_t> micros;
    } cases[] = {
        {"2024-05-01T08:30:12.345678Z", kNow},
        {"2024-05-01T08:30:12.3456789Z", kNow},
        {"2024-05-01T08:30:12.3Z", kNow - 45678},
        {"2024-05-01T08:30:12Z", kNow - 345678},
        {"2024-05-01T08:30:12,345678Z", kNow},
        {"2024-05-01T10:30:12.345678+02:00", kNow},
        {"2024-05-01 08:30:12", local.toMSecsSinceEpoch() * 1000},
        {"1970-01-01T00:00:00Z", 0},
        {"2024-02-29T00:00:00Z", 1709164800LL * 1'000'000},
        {"2023-02-29T00:00:00Z", std::nullopt},
        {"2024-05-01T24:00:00Z", std::nullopt},
        {"2024-05-01T08:60:00Z", std::nullopt},
        {"0000-01-01T00:00:00Z", std::nullopt},
        {"2024-05-01T08:30:12.Z", std::nullopt},
        {"later", std::nullopt},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(parseDiagnosticTimeMicros(c.text), c.micros) << c.text.toStdString();
    }
}

TEST(DiagnosticLogRetention, RecentMeansAtMostFiveMinutesOld) {
    const QString format = QStringLiteral("yyyy-MM-dd HH:mm:ss");
    // The texts have whole seconds while kNow lies 0.345678 into its second, so a line reads as a
    // little older than it was: 299 seconds become about 299.3 and still pass. In UTC, 08:26:00 is
    // about 252 seconds old and 08:25:00 about 312. A time that cannot be read counts as not
    // recent.
    const struct {
        QString dateTime;
        bool recent;
    } cases[] = {
        {localText(kNow - 299 * kSecond, format), true},
        {localText(kNow - 301 * kSecond, format), false},
        {"2024-05-01T08:26:00Z", true},
        {"2024-05-01T08:25:00Z", false},
        {"yesterday", false},
        {"", false},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(isRecentDiagnosticLog(Log{LogLevel::info, "x", c.dateTime}, kNow), c.recent)
            << c.dateTime.toStdString();
    }
}

TEST(DiagnosticLogRetention, RetainKeepsOrder) {
    const QString format = QStringLiteral("yyyy-MM-dd HH:mm:ss");
    const Log a{LogLevel::info, "a", localText(kNow - 10 * kSecond, format)};
    const Log old{LogLevel::info, "old", localText(kNow - 400 * kSecond, format)};
    const Log b{LogLevel::error, "b", localText(kNow, format)};
    EXPECT_EQ(retainRecentDiagnosticLogs({a, old, b}, kNow), (QList<Log>{a, b}));
}

// A line stamped here carries its time as a number, which is the time that counts; its text
// names the same second.
TEST(DiagnosticLogRetention, StampedLinesAreJudgedByTheirNumber) {
    const Log stamped = Log::app("now");
    // An assertion and not an expectation, because the value is dereferenced below.
    ASSERT_TRUE(stamped.atMicros);
    EXPECT_EQ(diagnosticLogTime(stamped), parseDiagnosticTimeMicros(stamped.dateTime));
    // Log::app stamps with the real clock cut to whole seconds. Otherwise the number and its text,
    // which has no fraction, would name different instants.
    EXPECT_EQ(*stamped.atMicros % 1'000'000, 0);
    // The two are equal although the right side has no number, so code that compares entries
    // cannot rely on it to tell them apart.
    EXPECT_EQ(stamped, (Log{LogLevel::info, "now", stamped.dateTime}));

    const Log numbered{LogLevel::info, "n", "not a time", kNow - 299 * kSecond};
    EXPECT_TRUE(isRecentDiagnosticLog(numbered, kNow));
    // Two seconds later the same line is 301 seconds old. Its unreadable text plays no part in
    // either answer.
    EXPECT_FALSE(isRecentDiagnosticLog(numbered, kNow + 2 * kSecond));
    // With neither a number nor a readable text there is no time to judge by, and the entry is
    // dropped.
    const Log text{LogLevel::info, "t", "not a time"};
    EXPECT_EQ(retainRecentDiagnosticLogs({numbered, text}, kNow), (QList<Log>{numbered}));
}

class StartupBuffer : public testing::Test {
protected:
    // Leaves the number unset, so the buffer has to judge the age by the text.
    Log entry(const QString& payload, int64_t ageMicros = 0) {
        return Log{LogLevel::info, payload,
                   localText(m_now - ageMicros, QStringLiteral("yyyy-MM-dd HH:mm:ss"))};
    }
    int64_t m_now = kNow;
    StartupLogBuffer m_buffer{[this] { return m_now; }};
};

TEST_F(StartupBuffer, KeepsTheNewestTwoHundred) {
    for (int i = 0; i < 201; ++i) {
        m_buffer.add(entry(QString::number(i)));
    }
    const QList<Log> logs = m_buffer.snapshot();
    ASSERT_EQ(logs.size(), StartupLogBuffer::kCapacity);
    // The 201st entry pushes out the oldest, "0", and not the newcomer.
    EXPECT_EQ(logs.front().payload, "1");
    EXPECT_EQ(logs.back().payload, "200");
}

TEST_F(StartupBuffer, PrunesOldAndUnreadableEntries) {
    m_buffer.add(Log{LogLevel::info, "unreadable", "not a time"});
    m_buffer.add(entry("ageing", 200 * kSecond));
    m_buffer.add(entry("fresh"));
    EXPECT_EQ(m_buffer.snapshot().size(), 2);
    // "ageing" is now 320 seconds old and "fresh" 120. Nothing is added after the clock moves, so
    // taking the snapshot must itself leave out what has expired.
    m_now += 120 * kSecond;
    const QList<Log> logs = m_buffer.snapshot();
    ASSERT_EQ(logs.size(), 1);
    EXPECT_EQ(logs.front().payload, "fresh");
}

TEST_F(StartupBuffer, FlushHandsOverOldestFirstAndStopsAtARefusal) {
    m_buffer.add(entry("a"));
    m_buffer.add(entry("b"));
    m_buffer.add(entry("c"));
    QStringList taken;
    m_buffer.flush([&](const Log& log) {
        // Refusing "c" leaves it in the buffer, while the two entries accepted before it are gone.
        if (log.payload == "c") {
            return false;
        }
        taken.append(log.payload);
        return true;
    });
    EXPECT_EQ(taken, (QStringList{"a", "b"}));
    ASSERT_EQ(m_buffer.snapshot().size(), 1);
    // The buffer lets the sink's exception through. The entry must survive it, so it may be
    // removed only after the sink has accepted it.
    EXPECT_THROW(m_buffer.flush([](const Log&) -> bool { throw std::runtime_error("sink"); }),
                 std::runtime_error);
    EXPECT_EQ(m_buffer.snapshot().front().payload, "c");
}

TEST_F(StartupBuffer, AnEntryAddedByTheSinkWaitsForTheNextFlush) {
    m_buffer.add(entry("a"));
    QStringList taken;
    const auto sink = [&](const Log& log) {
        taken.append(log.payload);
        // Adds to the buffer while it is being flushed. The flush has to cope with that change and
        // hand over only what was there when it began; otherwise a sink that adds on every call
        // would never finish.
        if (log.payload == "a") {
            m_buffer.add(entry("added"));
        }
        return true;
    };
    m_buffer.flush(sink);
    EXPECT_EQ(taken, QStringList{"a"});
    m_buffer.flush(sink);
    EXPECT_EQ(taken, (QStringList{"a", "added"}));
    EXPECT_TRUE(m_buffer.snapshot().isEmpty());
}

} // namespace
} // namespace app

namespace app {
namespace {

// Every record's time: the calendar's own UTC text with the microseconds, read back exactly.
TEST(DiagnosticRecordTime, IsTheUtcCalendarTextAndReadsBack) {
    const int64_t instants[] = {0,
                                1,
                                999,
                                1000,
                                123'456'789,
                                kNow,
                                kNow + 654'321,
                                1'709'208'000'000'000 - 1, // just before noon of 2024-02-29
                                951'782'400'000'000,       // 2000-02-29
                                253'402'300'799'999'999,   // the last microsecond of year 9999
                                -1'500'000};
    for (const int64_t at : instants) {
        // Rounds down for times before the epoch too, since plain division would round towards
        // zero. For -1 it gives millisecond -1 and leaves 999 microseconds, so the rest always
        // lies between 0 and 999.
        const int64_t millis = at >= 0 ? at / 1000 : (at - 999) / 1000;
        const int64_t micros = at - millis * 1000;
        QString expected = QDateTime::fromMSecsSinceEpoch(millis, QTimeZone::utc())
                               .toString(QStringLiteral("yyyy-MM-ddTHH:mm:ss.zzz"));
        // The text has three fraction digits when the time is a whole number of milliseconds and
        // six otherwise: 1000 gives .001 and 1 gives .000001.
        if (micros != 0) {
            expected += QStringLiteral("%1").arg(micros, 3, 10, QLatin1Char('0'));
        }
        expected += u'Z';
        EXPECT_EQ(formatIsoUtcMicros(at), expected) << at;
        if (at >= 0) {
            EXPECT_EQ(parseDiagnosticTimeMicros(formatIsoUtcMicros(at)), at) << at;
        }
    }
    // The written-out fast path, against texts of its own and not only against the calendar's.
    EXPECT_EQ(formatIsoUtcMicros(951'782'400'000'001), "2000-02-29T00:00:00.000001Z");
    // One microsecond before 1 March, so a leap day that was miscounted would show up as a wrong
    // date.
    EXPECT_EQ(formatIsoUtcMicros(1'709'251'200'000'000 - 1), "2024-02-29T23:59:59.999999Z");
    EXPECT_EQ(formatIsoUtcMicros(253'402'300'799'999'999), "9999-12-31T23:59:59.999999Z");
}

} // namespace
} // namespace app
