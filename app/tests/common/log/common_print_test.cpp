/*
 * These tests drive the logger through its public calls and compare what reaches its three
 * outputs: a console callback, a diagnostics file and an in-memory buffer that a sink can empty.
 * The fixture injects the folder, the clock and the console, so expected bytes can be built
 * exactly. File writes are queued, so a test has to drain them before it reads the file, while the
 * console and the buffer can be checked right after a call from the test's own thread. The tests
 * at the end skip the logger and use the file writer and the rate-limited console printer
 * directly, each with its own clock.
 */
#include "common/log/common_print.h"
#include "support/test_times.h"

#include "support/async.h"
#include "support/files.h"
#include "support/qt_text.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <atomic>
#include <gtest/gtest.h>
#include <limits>
#include <sys/stat.h>
#include <thread>
#include <vector>

namespace app {
namespace {

using test::kNow;
using test::kSecond;
const QString kBootstrapLine =
    QStringLiteral("[APP] application bootstrap diagnostics initialized");

// The logger is declared last on purpose. Its options read the folder's path and its callbacks use
// the clock and the console list through this, so those members must be built before it and
// destroyed after it.
class Logger : public testing::Test {
protected:
    // This is the shared location, used as long as no edition folder has been set. It does not
    // follow useEditionFolder, so tests of an edition's own file build that path themselves.
    QString logPath() const { return m_dir.path() + QStringLiteral("/logs/diagnostics.log"); }

    // Drains the queue first, otherwise lines logged just before could be absent. A missing file
    // and an empty one both give an empty array, so tests that care about the difference also ask
    // QFile::exists.
    QByteArray fileBytes() {
        m_print->waitForWrites();
        QFile file(logPath());
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    }

    // Puts content in place before the logger's first write, which is why the folder has to be
    // made here. A failed ASSERT leaves only this helper, not the calling test. The bytes are
    // flushed when the local QFile is destroyed.
    void writeFile(const QByteArray& bytes) {
        QDir().mkpath(m_dir.path() + QStringLiteral("/logs"));
        QFile file(logPath());
        ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        file.write(bytes);
    }

    // A record as the logger writes it, at the given age relative to the clock.
    QByteArray record(int64_t ageMicros, const QString& level, const QString& text) {
        // The clock is read when this is called, not when the logger writes. Once a test moves
        // m_now, an age of 0 means the new time, so expected records for earlier lines must be
        // built before the move.
        return (formatIsoUtcMicros(m_now - ageMicros) + u' ' + level + u' ' + text + u'\n')
            .toUtf8();
    }

    QStringList payloads() {
        QStringList out;
        for (const Log& log : m_print->pendingLogs()) {
            out.append(log.payload);
        }
        return out;
    }

    QTemporaryDir m_dir;
    // Atomic because a worker thread or a queued write may ask for the time while the test thread
    // moves it.
    std::atomic<int64_t> m_now{kNow};
    QStringList m_console;
    std::unique_ptr<CommonPrint> m_print = std::make_unique<CommonPrint>(
        CommonPrint::Options{{m_dir.path()},
                             [this] { return m_now.load(); },
                             [this](QStringView line) { m_console.append(line.toString()); }});
};

TEST_F(Logger, LogsARedactedLineToConsoleFileAndBuffer) {
    m_print->log(QStringLiteral("x"));
    m_print->log(QStringLiteral("login password=hunter2"), LogLevel::warning);
    EXPECT_EQ(m_console, (QStringList{"[APP] x", "[APP] login password=[REDACTED]"}));
    // The file's copy is redacted a second time, which leaves a redacted value as it is.
    EXPECT_EQ(fileBytes(), record(0, "INFO", "[APP] x") +
                               record(0, "WARNING", "[APP] login password=[REDACTED]"));
    const QList<Log> logs = m_print->pendingLogs();
    // Three entries for two calls: the bootstrap line is already in the buffer, although it
    // reached neither the console nor the file.
    ASSERT_EQ(logs.size(), 3);
    EXPECT_EQ(logs[0].payload, kBootstrapLine);
    // The buffer's text is local time in whole seconds, unlike the UTC microseconds in the file.
    // Dividing by 1000 turns the clock's microseconds into the milliseconds Qt expects.
    EXPECT_EQ(logs[1], (Log{LogLevel::info, "[APP] x",
                            QDateTime::fromMSecsSinceEpoch(kNow / 1000)
                                .toString(QStringLiteral("yyyy-MM-dd HH:mm:ss"))}));
    EXPECT_EQ(logs[2].logLevel, LogLevel::warning);
}

TEST_F(Logger, MultiLineTextGivesOneConsoleLineEachAndContinuationLines) {
    // The prefix is put on the text once, before it is split for the console, so the second line
    // has none. In the file the two lines stay one record: only the first has a time and a level,
    // and "b" is a continuation line.
    m_print->log(QStringLiteral("a\nb"), LogLevel::error);
    EXPECT_EQ(m_console, (QStringList{"[APP] a", "b"}));
    EXPECT_EQ(fileBytes(), record(0, "ERROR", "[APP] a\nb"));
}

TEST_F(Logger, PersistWritesTheFileOnly) {
    // Unlike log, persist adds no prefix of its own, but the text is still redacted on its way to
    // the file.
    m_print->persist(QStringLiteral("[CORE] token=abc"), LogLevel::debug);
    EXPECT_EQ(fileBytes(), record(0, "DEBUG", "[CORE] token=[REDACTED]"));
    EXPECT_TRUE(m_console.isEmpty());
    EXPECT_EQ(payloads(), QStringList{kBootstrapLine});
}

TEST_F(Logger, PrunesOnTheFirstAppendThenAtMostEveryThirtySeconds) {
    // Built while the clock still stands at kNow, so its stamp stays fixed and the record really
    // grows older as the test moves on.
    const QByteArray ageing = record(290 * kSecond, "INFO", "ageing");
    writeFile("junk before any record\n" + record(400 * kSecond, "INFO", "old") + "more old\n" +
              ageing);
    // The first append prunes what was in the file. The junk has no record to belong to, "old" is
    // past the 300 seconds and takes "more old" with it, and "ageing" at 290 seconds stays.
    m_print->log(QStringLiteral("first"));
    const QByteArray first = record(0, "INFO", "[APP] first");
    EXPECT_EQ(fileBytes(), ageing + first);

    m_now += 20 * kSecond;
    m_print->log(QStringLiteral("second"));
    const QByteArray second = record(0, "INFO", "[APP] second");
    EXPECT_EQ(fileBytes(), ageing + first + second); // "ageing" is 310 s old but no prune yet

    // Now 30 seconds have passed since the first prune, which is enough for the next one. "ageing"
    // is 320 seconds old and goes, while "first" at 30 seconds and "second" at 10 seconds stay.
    m_now += 10 * kSecond;
    m_print->log(QStringLiteral("third"));
    EXPECT_EQ(fileBytes(), first + second + record(0, "INFO", "[APP] third"));
}

TEST_F(Logger, KeepsAtMostTwoMebibytesOnAppend) {
    // Two such records are about 1800 KiB and fit under the 2048 KiB cap; the third brings the
    // total to about 2700 KiB and forces the cut.
    const QString big(900 * 1024, u'a');
    QByteArray all;
    for (int i = 0; i < 3; ++i) {
        m_now += kSecond;
        m_print->log(big + QString::number(i));
        all += record(0, "INFO", "[APP] " + big + QString::number(i));
        m_print->waitForWrites(); // the record takes the clock's time when it is written
    }
    // Past the cap the file keeps its last 1.5 MiB.
    EXPECT_EQ(fileBytes(), all.right(DiagnosticsLogFile::kKeptBytes));
}

// A rewrite replaces the file by another one (a new inode); appends write into the same one.
TEST_F(Logger, ABurstOfLinesAtTheCapRewritesTheFileOncePerHalfMebibyte) {
    // Gives 0 when the file cannot be examined, so a file that vanished would count as a change.
    // The struct keyword is needed because stat is also the name of the function called below.
    const auto inode = [this] {
        struct stat info {};
        return ::stat(QFile::encodeName(logPath()).constData(), &info) == 0 ? info.st_ino
                                                                            : ino_t(0);
    };
    // Just under the cap.
    const QString big(DiagnosticsLogFile::kMaxBytes - 200 * 1024, u'a');
    m_print->log(big);
    m_print->waitForWrites();
    // Taken only after the big line has been written, so creating the file does not count as a
    // rewrite.
    ino_t last = inode();
    int rewrites = 0;
    // 100 batches of 8 KiB: 800 KiB past the cap.
    for (int i = 0; i < 100; ++i) {
        for (int j = 0; j < 8; ++j) {
            m_print->log(QString(1000, u'b'));
        }
        // Draining after each batch lets the size be checked at every step. Comparing inodes shows
        // at most one rewrite per batch, which is enough because 8 KiB is far less than the half
        // mebibyte between two rewrites.
        m_print->waitForWrites();
        const ino_t now = inode();
        rewrites += now != last;
        last = now;
        ASSERT_LE(QFileInfo(logPath()).size(), DiagnosticsLogFile::kMaxBytes);
    }
    // The file starts about 200 KiB below the cap, so the first rewrite comes after some 200 KiB
    // and leaves 1.5 MiB. Another 512 KiB leads to the second. The 100 KiB or so that remain of
    // the burst do not reach the cap again.
    EXPECT_EQ(rewrites, 2);
}

TEST_F(Logger, KeepsAtMostTwoMebibytesWhenPruning) {
    QByteArray recent;
    // All these records are one second old, so pruning by age removes none of them and only the
    // size limit can shorten the file.
    while (recent.size() < 3 * 1024 * 1024) {
        recent += record(kSecond, "INFO", QString(1000, u'r'));
    }
    writeFile(recent);
    m_print->log(QStringLiteral("new"));
    const QByteArray expected =
        (recent + record(0, "INFO", "[APP] new")).right(DiagnosticsLogFile::kKeptBytes);
    EXPECT_EQ(fileBytes(), expected);
}

TEST_F(Logger, ClearLetsQueuedAppendsLandFirst) {
    for (int i = 0; i < 100; ++i) {
        m_print->log(QStringLiteral("line %1").arg(i));
    }
    // The clear waits behind the hundred appends. If it overtook them, the late ones would fill
    // the file again and the next check would find text.
    test::await(m_print->clearPersistentLogs());
    EXPECT_TRUE(fileBytes().isEmpty());
    // The clear empties the file but does not remove it, and fileBytes alone could not tell the
    // two apart.
    EXPECT_TRUE(QFile::exists(logPath()));
    // The buffer is emptied along with the file, the bootstrap line included.
    EXPECT_TRUE(m_print->pendingLogs().isEmpty());

    m_print->log(QStringLiteral("after"));
    EXPECT_EQ(fileBytes(), record(0, "INFO", "[APP] after"));
}

TEST_F(Logger, ReadPersistentWithoutAFileGivesNothing) {
    // No value means that there is no file.
    EXPECT_EQ(test::await(m_print->readPersistent()), std::nullopt);
}

TEST_F(Logger, ReadPersistentPrunesTheFileAndLaterAppendsStartANewLine) {
    const QByteArray recent = record(10 * kSecond, "INFO", "recent");
    writeFile(record(400 * kSecond, "INFO", "old") + recent);
    // The returned text lacks the final line break, but the file must keep it: without it the next
    // append would be glued to the end of "recent".
    EXPECT_EQ(test::await(m_print->readPersistent()), QString::fromUtf8(recent.chopped(1)));
    EXPECT_EQ(fileBytes(), recent);
    m_print->log(QStringLiteral("next"));
    EXPECT_EQ(fileBytes(), recent + record(0, "INFO", "[APP] next"));
}

TEST_F(Logger, ReadPersistentTakesItsTurnInTheWriteOrder) {
    m_print->log(QStringLiteral("before"));
    // The read takes its place in the queue when it is called, not when it is awaited. "after" is
    // logged before the await and is still absent from the result.
    QCoro::Task<std::optional<QString>> reading = m_print->readPersistent();
    m_print->log(QStringLiteral("after"));
    EXPECT_EQ(test::await(std::move(reading)),
              QString::fromUtf8(record(0, "INFO", "[APP] before").chopped(1)));
    EXPECT_EQ(fileBytes(), record(0, "INFO", "[APP] before") + record(0, "INFO", "[APP] after"));
}

// Two editions on one machine share the state root: once the brand is known each writes, reads
// and clears its own file, and the other's is left alone.
TEST_F(Logger, OnceTheEditionIsKnownItsLinesGoToItsOwnFileAndOnlyThatOneIsRead) {
    const QString other = m_dir.path() + "/com.example.other/logs/diagnostics.log";
    QDir().mkpath(QFileInfo(other).path());
    QFile otherFile(other);
    ASSERT_TRUE(otherFile.open(QIODevice::WriteOnly));
    const QByteArray othersLine = record(0, "INFO", "[APP] the other edition's");
    otherFile.write(othersLine);
    // Closed here so that the bytes are on disk before the logger runs and before the file is
    // compared at the end.
    otherFile.close();

    m_print->log(QStringLiteral("before the brand"));
    m_print->useEditionFolder(QStringLiteral("com.example.app"));
    m_print->log(QStringLiteral("after the brand"));
    const QString own = m_dir.path() + "/com.example.app/logs/diagnostics.log";
    // The line logged before the brand is not in the result: it stays in the shared file, is not
    // moved over, and is not read from there any more.
    EXPECT_EQ(test::await(m_print->readPersistent()),
              QString::fromUtf8(record(0, "INFO", "[APP] after the brand").chopped(1)));
    EXPECT_EQ(fileBytes(), record(0, "INFO", "[APP] before the brand"));
    EXPECT_EQ(test::contentOf(own), record(0, "INFO", "[APP] after the brand"));
    test::await(m_print->clearPersistentLogs());
    EXPECT_EQ(test::contentOf(own), "");
    EXPECT_EQ(test::contentOf(other), othersLine);
}

// The client's start holds its lines until the brand names the edition: they land in the
// edition's own log, none in the folder the editions share; a start that never learns the
// edition writes them where the log is.
TEST_F(Logger, LinesBeforeTheEditionIsKnownLandInItsOwnLog) {
    // While lines are held none goes to a file. Naming the edition releases them to its own file,
    // ahead of the lines logged later.
    m_print->holdUntilEdition();
    m_print->log(QStringLiteral("before the brand"));
    m_print->useEditionFolder(QStringLiteral("com.example.app"));
    m_print->log(QStringLiteral("after the brand"));
    const QString own = m_dir.path() + "/com.example.app/logs/diagnostics.log";
    EXPECT_EQ(fileBytes(), QByteArray());
    EXPECT_EQ(test::contentOf(own), record(0, "INFO", "[APP] before the brand") +
                                        record(0, "INFO", "[APP] after the brand"));
    // Checked apart from the empty bytes above, because the shared file must not even be created.
    EXPECT_FALSE(QFile::exists(logPath()));

    CommonPrint::Options options;
    // A base of its own keeps this second logger's shared file apart from the first one's.
    options.persistentBases = {m_dir.path() + QStringLiteral("/unnamed")};
    options.clock = [this] { return m_now.load(); };
    options.console = [](QStringView) {};
    CommonPrint unnamed(options);
    unnamed.holdUntilEdition();
    unnamed.log(QStringLiteral("the brand file is bad"));
    // Waiting returns although a line is still held, so held lines do not count as pending writes
    // and the wait cannot hang on them.
    unnamed.waitForWrites();
    const QString shared = m_dir.path() + "/unnamed/logs/diagnostics.log";
    EXPECT_FALSE(QFile::exists(shared));
    unnamed.releaseHeldLines();
    unnamed.waitForWrites();
    EXPECT_EQ(test::contentOf(shared), record(0, "INFO", "[APP] the brand file is bad"));
}

TEST_F(Logger, AFailingFileLosesOnlyDiagnostics) {
    m_print->log(QStringLiteral("kept"));
    const QByteArray written = fileBytes();
    // With a directory at the file's path, opening it for writing fails, which stands for any file
    // that cannot be written.
    ASSERT_TRUE(QFile::remove(logPath()));
    ASSERT_TRUE(QDir().mkdir(logPath())); // the file's place is taken by a directory
    m_print->log(QStringLiteral("lost"));
    // The read still gives the text written before the failure, here with its final line break,
    // and "lost" is not in it. The console and the buffer are not looked at.
    EXPECT_EQ(test::await(m_print->readPersistent()), QString::fromUtf8(written));
    test::await(m_print->clearPersistentLogs());
}

TEST_F(Logger, HandsTheBufferToTheSinkOnceItIsSet) {
    m_print->log(QStringLiteral("early"));
    QList<Log> taken;
    m_print->setLogSink([&](const Log& log) {
        taken.append(log);
        return true;
    });
    // Hands over what was buffered before the sink was set: the bootstrap line and "early", oldest
    // first.
    m_print->flushPending();
    ASSERT_EQ(taken.size(), 2);
    EXPECT_EQ(taken[0].payload, kBootstrapLine);
    EXPECT_EQ(taken[1].payload, "[APP] early");
    EXPECT_TRUE(m_print->pendingLogs().isEmpty());

    // Once a sink is set, log hands its line over by itself and no flush is needed.
    m_print->log(QStringLiteral("late"));
    EXPECT_EQ(taken.back().payload, "[APP] late");
    EXPECT_TRUE(m_print->pendingLogs().isEmpty());
}

TEST_F(Logger, ARefusingOrFailingSinkLeavesTheLinesBuffered) {
    // A refused line stays in the buffer. The bootstrap line is first in the queue, so its refusal
    // holds back "a" as well and the order is kept.
    m_print->setLogSink([](const Log&) { return false; });
    m_print->log(QStringLiteral("a"));
    // The exception must not come out of log. The return type is written out because a body that
    // only throws would be deduced as void.
    m_print->setLogSink([](const Log&) -> bool { throw std::runtime_error("list gone"); });
    m_print->log(QStringLiteral("b"));
    EXPECT_EQ(payloads(), (QStringList{kBootstrapLine, "[APP] a", "[APP] b"}));
}

TEST_F(Logger, ALineLoggedBySinkIsHandedOverLater) {
    QStringList taken;
    m_print->setLogSink([&](const Log& log) {
        taken.append(log.payload);
        // Only "a" makes the sink log again; without this condition every line handed over would
        // produce another one.
        if (log.payload == "[APP] a") {
            m_print->log(QStringLiteral("from sink"));
        }
        return true;
    });
    m_print->log(QStringLiteral("a"));
    // "from sink" is buffered but not handed over inside the running call, so the sink is not
    // entered again. The next log delivers it ahead of its own line.
    EXPECT_EQ(taken, (QStringList{kBootstrapLine, "[APP] a"}));
    m_print->log(QStringLiteral("b"));
    EXPECT_EQ(taken, (QStringList{kBootstrapLine, "[APP] a", "[APP] from sink", "[APP] b"}));
}

TEST_F(Logger, LinesFromOtherThreadsReachTheBufferThroughTheEventLoop) {
    std::thread worker([this] { m_print->log(QStringLiteral("from worker")); });
    worker.join();
    // The call has returned on the worker, yet the buffer is unchanged: a line from another thread
    // is only posted, and the event loop of this thread adds it.
    EXPECT_EQ(payloads(), QStringList{kBootstrapLine});
    QCoreApplication::processEvents();
    EXPECT_EQ(payloads(), (QStringList{kBootstrapLine, "[APP] from worker"}));
    EXPECT_EQ(fileBytes(), record(0, "INFO", "[APP] from worker"));
}

// The file writes the time of each record of a batch from the text of its second, kept while
// the records stay in it; every stamp must still read as the calendar's own text.
TEST(DiagnosticsLogFileStamps, AreTheCalendarTextAcrossSecondsAndRanges) {
    // kNow without its part below a second, 08:30:12.345678 becoming 08:30:12.000000, so offsets
    // can be placed exactly on and around a second's edge.
    constexpr int64_t kWhole = kNow - kNow % kSecond;
    constexpr int64_t kLeapDay = 951'782'400'000'000; // 2000-02-29T00:00:00Z
    constexpr int64_t kLastOf9999 = 253'402'300'799'999'999;
    // Several cases go back in time, such as the second boundary that is crossed and then crossed
    // back. The kept text has to be replaced whenever the second differs, not only when it grows.
    const struct {
        const char* name;
        std::vector<int64_t> instants;
    } cases[] = {
        {"whole seconds", {kWhole, kWhole + kSecond, kWhole + 60 * kSecond}},
        {"microseconds", {kWhole + 1, kWhole + 999, kWhole + 1000, kWhole + 123'456, kWhole + 1}},
        {"a second boundary", {kWhole + 999'999, kWhole + kSecond, kWhole + 999'999}},
        {"a day and a leap day", {kLeapDay - 1, kLeapDay, kLeapDay + 86'400 * kSecond - 1}},
        {"the epoch and before", {-1, 0, -1'500'000, -kSecond, 1}},
        {"the calendar's end and past it", {kLastOf9999, kLastOf9999 + 1, kLastOf9999 - kSecond}},
        {"the extremes",
         {std::numeric_limits<int64_t>::max(), kWhole, std::numeric_limits<int64_t>::min()}},
    };
    // Each case gets a fresh folder, so the file holds one batch only and can be compared as a
    // whole.
    for (const auto& c : cases) {
        QTemporaryDir dir;
        DiagnosticsLogFile file({dir.path()}, [] { return kNow; });
        std::vector<DiagnosticsLogFile::Record> records;
        QByteArray expected;
        int i = 0;
        for (const int64_t at : c.instants) {
            const QString text = QStringLiteral("line ") + QString::number(i++);
            records.push_back({text, LogLevel::warning, at, true});
            expected +=
                (formatIsoUtcMicros(at) + QStringLiteral(" WARNING ") + text + u'\n').toUtf8();
        }
        // Many of these instants are decades away from the file's clock and are still expected in
        // full: an append does not prune the batch it is writing.
        file.append(records);
        QFile written(file.path());
        ASSERT_TRUE(written.open(QIODevice::ReadOnly)) << c.name;
        EXPECT_EQ(written.readAll(), expected) << c.name;
    }
}

// Each text is its own UTF-8, also where one ends inside a surrogate pair and the next one
// begins with its other half.
TEST(DiagnosticsLogFileTexts, AreEachWrittenAsTheirOwnUtf8) {
    // The third text ends with the first half of a pair and the fourth begins with the second
    // half. If encoder state ran on from one to the other, the output would differ from encoding
    // each alone.
    const QString texts[] = {
        QStringLiteral("plain"), QStringLiteral("caf\u00e9 \u65e5\u672c"), QString(QChar(0xd83d)),
        QString(QChar(0xde00)) + QStringLiteral("tail"), QStringLiteral("\U0001F600 whole")};
    QTemporaryDir dir;
    DiagnosticsLogFile file({dir.path()}, [] { return kNow; });
    std::vector<DiagnosticsLogFile::Record> records;
    QByteArray expected;
    for (const QString& text : texts) {
        records.push_back({text, LogLevel::info, kNow, true});
        expected += formatIsoUtcMicros(kNow).toUtf8() + " INFO " + text.toUtf8() + '\n';
    }
    file.append(records);
    QFile written(file.path());
    ASSERT_TRUE(written.open(QIODevice::ReadOnly));
    EXPECT_EQ(written.readAll(), expected);
}

TEST(ConsolePrinter, DropsLinesBeyondTheLimitAndSaysHowMany) {
    int64_t now = kNow;
    QStringList lines;
    ConsolePrinter printer([&](QStringView line) { lines.append(line.toString()); },
                           [&] { return now; });
    // The clock stands still, so all lines fall into the same second. The first kLinesPerSecond
    // get through and the last 50 are dropped.
    for (int i = 0; i < ConsolePrinter::kLinesPerSecond + 50; ++i) {
        printer.print(QString::number(i));
    }
    ASSERT_EQ(lines.size(), ConsolePrinter::kLinesPerSecond);
    EXPECT_EQ(lines.back(), QString::number(ConsolePrinter::kLinesPerSecond - 1));
    now += kSecond;
    // The notice is not printed on its own but ahead of the next line that is let through. The
    // printer adds no prefix to that line.
    printer.print(QStringLiteral("next"));
    EXPECT_EQ(lines.mid(ConsolePrinter::kLinesPerSecond),
              (QStringList{"[APP] 50 console lines dropped by the rate limit", "next"}));
}

} // namespace
} // namespace app
