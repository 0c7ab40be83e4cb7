/*
 * Tests the pages that list connections, requests and logs, from the diff that turns a new list
 * into row signals up to a page that closes a live tunnel. The list pages read providers that hold
 * the oldest entry first and show it last, and a change reaches their rows once the shared
 * throttle lets the refresh through. Short lists are therefore driven by moving the hand-moved
 * clock, while lists of 20000 entries are waited for on the real event loop, where a worker's
 * result arrives. The connection tests need both: real sockets and replies have to run between the
 * steps of the clock.
 */
#include "common/async/debouncer.h"
#include "controller/action_fixture.h"
#include "kit/row_diff.h"
#include "l10n/app_localizations.h"
#include "l10n/time_ago.h"
#include "providers/app/runtime.h"
#include "proxies/connections_page_state.h"
#include "proxies/logs_page_state.h"
#include "proxies/requests_page_state.h"
#include "support/manual_timer_source.h"

#include <QSignalSpy>
#include <QTcpSocket>
#include <QTest>

namespace app::test {
namespace {

using namespace app::proxies;

// --- row diff ---

struct Keyed {
    QString key;
    int value = 0;
    // Equality covers key and value, while the diff matches rows by key alone. That difference is
    // what lets a row count as kept but changed.
    bool operator==(const Keyed&) const = default;
};

// Makes one row per character, all with the same value: keyed("abc") gives the rows a, b and c
// with value 0.
std::vector<Keyed> keyed(const QString& keys, int value = 0) {
    std::vector<Keyed> out;
    for (const QChar c : keys) {
        out.push_back({QString(c), value});
    }
    return out;
}

TEST(RowDiff, RowsFollowTheNewListAsRemovalsInsertionsAndChangesOrOneResetWhenReordered) {
    struct Case {
        QString before;
        QString after;
        QString signalsSeen; // r<first>-<last>, i<first>-<last>, c<row>, R for a reset
    };
    // Removals run from the bottom up and insertions from the top down, so each index is right at
    // the moment of its signal. In "abcdef" to "bdf", e, c and a leave rows 4, 2 and 0. In "ace"
    // to "abcde", b enters at row 1 and pushes c to 2, so d enters at row 3. Kept rows in another
    // order give a lone R, even when a row is new as well, as in "xbca".
    const std::vector<Case> cases{
        {"", "abc", "i0-2"},
        {"abc", "", "r0-2"},
        {"abc", "abc", ""},
        // New rows on top (newest first), the oldest gone at the bottom.
        {"cba", "edcb", "r2-2i0-1"},
        {"abcdef", "abef", "r2-3"},
        {"abcdef", "bdf", "r4-4r2-2r0-0"},
        {"ace", "abcde", "i1-1i3-3"},
        {"abc", "cab", "R"},
        {"abc", "xbca", "R"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE((c.before + " -> " + c.after).toStdString());
        std::vector<Keyed> rows = keyed(c.before);
        QString seen;
        // The callbacks are positional, so their order here has to match the members of
        // RowSignals. The empty ones record nothing, which leaves one entry in seen per range,
        // reset or changed row.
        const kit::RowSignals signal{
            [&](int a, int b) { seen += QStringLiteral("r%1-%2").arg(a).arg(b); },
            [] {},
            [&](int a, int b) { seen += QStringLiteral("i%1-%2").arg(a).arg(b); },
            [] {},
            [&] { seen += "R"; },
            [] {},
            [&](int row) { seen += QStringLiteral("c%1").arg(row); }};
        // The diff edits rows in place while it signals, so both results are checked: the signals
        // sent and the list left behind.
        kit::diffRows(
            rows, keyed(c.after), [](const Keyed& k) { return k.key; }, signal);
        EXPECT_EQ(seen, c.signalsSeen);
        EXPECT_EQ(rows, keyed(c.after));
    }
    // A kept row whose content changed is one row change, never a reset.
    std::vector<Keyed> rows = keyed("abc");
    std::vector<Keyed> next = keyed("abc");
    // Only the value differs, so the key still matches row 1 and the diff has to compare the whole
    // row to notice.
    next[1].value = 5;
    QString seen;
    kit::diffRows(
        rows, next, [](const Keyed& k) { return k.key; },
        kit::RowSignals{[&](int, int) { seen += "r"; }, [] {}, [&](int, int) { seen += "i"; },
                        [] {}, [&] { seen += "R"; }, [] {},
                        [&](int row) { seen += QStringLiteral("c%1").arg(row); }});
    EXPECT_EQ(seen, "c1");
    EXPECT_EQ(rows, next);
}

// --- texts ---

TrackerInfo sample() {
    TrackerInfo info;
    info.id = QStringLiteral("1");
    // The two amounts lie on either side of the 1024 step: 1536 / 1024 shows as 1.5KB, while 1023
    // stays in bytes.
    info.upload = 1536;
    info.download = 1023;
    // This is local time, and the detail test expects the same digits back, so the result does not
    // depend on the machine's time zone.
    info.start = QDateTime(QDate(2024, 5, 1), QTime(13, 45, 7));
    info.metadata.network = QStringLiteral("tcp");
    info.metadata.host = QStringLiteral("example.com");
    info.metadata.destinationIP = QStringLiteral("93.184.216.34");
    info.metadata.destinationPort = QStringLiteral("443");
    info.metadata.sourceIP = QStringLiteral("127.0.0.1");
    info.metadata.sourcePort = QStringLiteral("50000");
    info.chains = {QStringLiteral("Proxy"), QStringLiteral("HK")};
    info.rule = QStringLiteral("Match");
    return info;
}

TEST(TrackerTexts, TheSourceLineShowsAgeProcessAndTraffic) {
    const AppLocalizations l;
    const TimeAgoTexts texts = timeAgoTexts(l);
    // The present is passed in rather than read from the system clock, so the age is fixed: 125
    // seconds round down to 2 minutes.
    const QDateTime now = sample().start.addSecs(125);
    struct Case {
        QString process;
        int64_t uid;
        QString expected;
    };
    // A uid of 0 counts as no uid and adds nothing. Any other uid here follows the process name in
    // brackets, and stands alone when the name is empty.
    for (const Case& c : std::vector<Case>{
             {"", 0, "2 minutes ago · 1.5KB ↑ 1023B ↓"},
             {"curl", 0, "2 minutes ago · curl · 1.5KB ↑ 1023B ↓"},
             {"curl", 501, "2 minutes ago · curl(501) · 1.5KB ↑ 1023B ↓"},
             {"", 501, "2 minutes ago · (501) · 1.5KB ↑ 1023B ↓"},
         }) {
        TrackerInfo info = sample();
        info.metadata.process = c.process;
        info.metadata.uid = c.uid;
        EXPECT_EQ(trackerSourceText(info, texts, now), c.expected);
    }
    // An age below one minute gives a text without a number.
    EXPECT_EQ(trackerSourceText(sample(), texts, sample().start.addSecs(30)),
              "Just now · 1.5KB ↑ 1023B ↓");
}

TEST(TrackerTexts, TheDetailListsOnlyTheFieldsThatHaveAValue) {
    const AppLocalizations l;
    auto labelsOf = [](const std::vector<DetailEntry>& entries) {
        QStringList labels;
        for (const DetailEntry& e : entries) {
            labels << e.label + "=" + e.value;
        }
        return labels;
    };
    TrackerInfo bare = sample();
    bare.metadata.host.clear();
    // The whole list is compared, so order counts too, and an added field has to be entered here.
    // The chains set by sample() have no entry in it, and the missing host, process and rule
    // payload leave no empty line.
    EXPECT_EQ(labelsOf(trackerDetailEntries(bare, l)),
              (QStringList{"Creation time=2024-05-01 13:45:07", "Network type=tcp", "Rule=Match",
                           "Source=127.0.0.1:50000", "Destination=93.184.216.34:443",
                           "Upload=1.5KB", "Download=1023B"}));
    TrackerInfo full = sample();
    full.rulePayload = QStringLiteral("example.com");
    // The space at the end of the name shows in the result: "curl " with uid 7 reads "curl (7)",
    // where the source line above makes "curl(501)" of "curl".
    full.metadata.process = QStringLiteral("curl ");
    full.metadata.uid = 7;
    // Without a port the source is the bare address, with no colon left at its end.
    full.metadata.sourcePort.clear();
    full.metadata.destinationGeoIP = {QStringLiteral("US"), QStringLiteral("CA")};
    full.metadata.dnsMode = DnsMode::fakeIp;
    const QStringList labels = labelsOf(trackerDetailEntries(full, l));
    EXPECT_TRUE(labels.contains("Process=curl (7)"));
    EXPECT_TRUE(labels.contains("Rule=Match(example.com)"));
    EXPECT_TRUE(labels.contains("Host=example.com"));
    EXPECT_TRUE(labels.contains("Source=127.0.0.1"));
    EXPECT_TRUE(labels.contains("Destination GeoIP=US CA"));
    EXPECT_TRUE(labels.contains("DNS mode=fakeIp"));
}

// --- requests and logs ---

class ListPagesTest : public ::testing::Test {
protected:
    // Declared before the throttler, which is built on it and has to be destroyed first. Pages are
    // locals of the tests, so they go before all three members.
    ManualTimerSource m_timers;
    Throttler m_throttle{m_timers};
    ProviderContainer m_container;
};

TEST_F(ListPagesTest, TenQuickRequestsArriveNewestFirstInOneChangeAThrottleLater) {
    TrackerInfo first = sample();
    m_container.notifier(requestsProvider)->addRequest(first);
    RequestsPageState page(m_container, m_throttle);
    // The first list at once.
    ASSERT_EQ(page.model()->count(), 1);
    // The spies start after the page has taken its first list, so the row already there is not
    // counted.
    QSignalSpy inserted(page.model(), &QAbstractItemModel::rowsInserted);
    QSignalSpy reset(page.model(), &QAbstractItemModel::modelReset);
    for (int i = 0; i < 10; ++i) {
        TrackerInfo request = sample();
        request.id = QStringLiteral("r%1").arg(i);
        m_container.notifier(requestsProvider)->addRequest(request);
        // The ten steps add up to 100 ms, which is still inside the throttle's wait: the count
        // below stays at 1. The 200 ms that follow carry it past the end.
        m_timers.advance(std::chrono::milliseconds(10));
    }
    EXPECT_EQ(page.model()->count(), 1);
    m_timers.advance(std::chrono::milliseconds(200));
    ASSERT_EQ(inserted.size(), 1);
    EXPECT_EQ(reset.size(), 0);
    ASSERT_EQ(page.model()->count(), 11);
    // Newest at the top.
    EXPECT_EQ(page.model()->data(page.model()->index(0), TrackerRowsModel::IdRole), "r9");
    // The request that was there before the burst has moved from row 0 to row 10, below r9 to r0.
    EXPECT_EQ(page.model()->data(page.model()->index(10), TrackerRowsModel::IdRole), "1");
    // A profile change restarts the list: the page empties with it.
    m_container.notifier(requestsProvider)->setState(FixedList<TrackerInfo>(500));
    // Emptying the list goes through the same throttle as additions, so the page needs this time
    // before it shows no rows.
    m_timers.advance(std::chrono::milliseconds(300));
    EXPECT_EQ(page.model()->count(), 0);
}

// A page reopened while the old one is still alive (its exit transition), or the same list on two
// pages: each follows the list.
TEST_F(ListPagesTest, TwoPagesOnOneListBothFollowIt) {
    // Both pages share one throttler, so each needs a pending refresh of its own. If the second
    // page's refresh replaced the first's, one of the counts would fall behind.
    LogsPageState first(m_container, m_throttle);
    LogsPageState second(m_container, m_throttle);
    for (int round = 1; round <= 2; ++round) {
        m_container.notifier(logsProvider)->add(Log::app(QStringLiteral("line %1").arg(round)));
        m_timers.advance(std::chrono::milliseconds(300));
        EXPECT_EQ(first.model()->count(), round);
        EXPECT_EQ(second.model()->count(), round);
    }
}

TEST_F(ListPagesTest, ARefreshDueAfterThePageWentRunsNothing) {
    auto page = std::make_unique<LogsPageState>(m_container, m_throttle);
    m_container.notifier(logsProvider)->add(Log::app(QStringLiteral("late")));
    // The page goes while its refresh is still pending. Moving the clock then passes the moment it
    // was due, and the test holds if nothing touches the destroyed page.
    page.reset();
    m_timers.advance(std::chrono::milliseconds(300));
    SUCCEED();
}

TEST_F(ListPagesTest, LogsArePrunedOnOpeningAndFilteredByLevelAndUntrimmedQuery) {
    Log old = Log::app(QStringLiteral("old line"));
    old.dateTime = QStringLiteral("2000-01-01 00:00:00");
    // Without the number, the line's age can only come from its text.
    old.atMicros.reset();
    // The old line is put in with setState because add drops aged lines itself, which would hide
    // whether opening the page prunes.
    m_container.notifier(logsProvider)->setState(FixedList<Log>(1000, {old}));
    auto line = [](LogLevel level, const QString& payload) {
        Log log = Log::app(payload);
        log.logLevel = level;
        return log;
    };
    LogsPageState page(m_container, m_throttle);
    EXPECT_EQ(m_container.read(logsProvider).size(), 0);
    for (const Log& log : {line(LogLevel::warning, "disk slow"), line(LogLevel::error, "failed"),
                           line(LogLevel::info, "Warned twice"), line(LogLevel::info, "a b")}) {
        m_container.notifier(logsProvider)->add(log);
    }
    m_timers.advance(std::chrono::milliseconds(300));
    ASSERT_EQ(page.model()->count(), 4);
    auto payloads = [&] {
        QStringList out;
        const int payload = page.model()->roleNames().key("payload");
        for (int i = 0; i < page.model()->count(); ++i) {
            out << page.model()->data(page.model()->index(i), payload).toString();
        }
        return out;
    };
    // The search ignores case and looks at the level as well as the text: "Warned twice" is an
    // info line found by its text, "disk slow" is found by its level, warning.
    page.search(QStringLiteral("warn"));
    EXPECT_EQ(payloads(), (QStringList{"Warned twice", "disk slow"}));
    // The trailing space has to count. Trimmed to "a", the query would also find "failed", "Warned
    // twice" and the level of "disk slow".
    page.search(QStringLiteral("a "));
    EXPECT_EQ(payloads(), (QStringList{"a b"}));
    page.search(QString());
    page.addKeyword(QStringLiteral("warning"));
    EXPECT_EQ(payloads(), (QStringList{"disk slow"}));
    // Keywords add up: a line has to match every one of them. No line has both levels, so none is
    // left.
    page.addKeyword(QStringLiteral("error"));
    EXPECT_EQ(page.model()->count(), 0);
}

// A long log is filtered and keyed on a worker, so the window keeps drawing as the page opens; it
// arrives whole and newest first as one insertion, and a search typed while it was being made
// wins over it.
TEST_F(ListPagesTest, ALongLogIsMadeOffTheWindowsThreadAndTheNewestSearchWins) {
    constexpr int kLines = 20000;
    QList<Log> lines;
    for (int i = 0; i < kLines; ++i) {
        lines.push_back(Log::app(QStringLiteral("line %1").arg(i)));
    }
    m_container.notifier(logsProvider)->setState(FixedList<Log>(kLines, lines));
    LogsPageState page(m_container, m_throttle);
    QSignalSpy inserted(page.model(), &QAbstractItemModel::rowsInserted);
    // A short list is in the model as soon as the page is built, but this one is still being made.
    // The model starts empty and stays so until the event loop runs.
    EXPECT_EQ(page.model()->count(), 0);
    // qWaitFor runs the event loop in real time, up to 20 seconds. Moving m_timers would not bring
    // the worker's result in.
    ASSERT_TRUE(QTest::qWaitFor([&] { return page.model()->count() == kLines; }, 20000));
    ASSERT_EQ(inserted.size(), 1);
    const int payload = page.model()->roleNames().key("payload");
    const auto payloadAt = [&](int row) {
        return page.model()->data(page.model()->index(row), payload).toString();
    };
    EXPECT_EQ(payloadAt(0), QStringLiteral("line 19999"));
    EXPECT_EQ(payloadAt(kLines - 1), QStringLiteral("line 0"));

    // One search, then another before the first is done: only the second shows.
    QList<int> counts;
    // Records the count at each change, so rows of the first search that showed even briefly would
    // leave an entry of their own.
    QObject::connect(page.model(), &kit::ItemRowsModel::countChanged, page.model(),
                     [&] { counts.push_back(page.model()->count()); });
    page.search(QStringLiteral("line 1"));
    page.search(QStringLiteral("line 1234"));
    ASSERT_TRUE(QTest::qWaitFor([&] { return page.model()->count() == 11; }, 20000));
    // Gives a late result of the first search time to arrive, so that the check of counts below
    // would catch it.
    QTest::qWait(100);
    EXPECT_EQ(counts, QList<int>{11});
    EXPECT_EQ(payloadAt(0), QStringLiteral("line 12349"));
    EXPECT_EQ(payloadAt(10), QStringLiteral("line 1234"));
}

// The requests page makes a long list on a worker as well, newest first.
TEST_F(ListPagesTest, ALongListOfRequestsIsMadeOffTheWindowsThread) {
    constexpr int kRequests = 20000;
    QList<TrackerInfo> requests;
    for (int i = 0; i < kRequests; ++i) {
        TrackerInfo request = sample();
        request.id = QStringLiteral("r%1").arg(i);
        requests.push_back(request);
    }
    m_container.notifier(requestsProvider)->setState(FixedList<TrackerInfo>(kRequests, requests));
    RequestsPageState page(m_container, m_throttle);
    EXPECT_EQ(page.model()->count(), 0);
    ASSERT_TRUE(QTest::qWaitFor([&] { return page.model()->count() == kRequests; }, 20000));
    EXPECT_EQ(page.model()->data(page.model()->index(0), TrackerRowsModel::IdRole), "r19999");
}

// --- connections, with the stand-in core ---

class ConnectionsPageTest : public ActionFixture {
protected:
    // Steps the hand-moved clock until the condition holds or limit of its time has passed.
    bool advanceUntil(const std::function<bool()>& condition, std::chrono::milliseconds limit) {
        // Counts the steps from 0 up to and including limit: 2000 ms makes 41 steps, which move
        // the clock by up to 2050 ms.
        for (auto passed = std::chrono::milliseconds(0); passed <= limit;
             passed += std::chrono::milliseconds(50)) {
            // The condition gets up to 50 ms before each move of the clock, so that sockets and
            // replies can catch up with the timers that fired in the step before.
            if (runUntil(condition, std::chrono::milliseconds(50))) {
                return true;
            }
            timers().advance(std::chrono::milliseconds(50));
        }
        return condition();
    }
};

TEST_F(ConnectionsPageTest, ATunnelShowsWithinTwoSecondsAndItsCloseButtonEndsTheClientSocket) {
    QTcpServer target;
    ASSERT_TRUE(target.listen(QHostAddress::LocalHost, 0));
    quint16 mixedPort = 0;
    {
        // Listening on port 0 lets the system choose an unused port. The probe closes at the end
        // of this block, which it must do before the listener can take the same port.
        QTcpServer probe;
        probe.listen(QHostAddress::LocalHost, 0);
        mixedPort = probe.serverPort();
    }
    runConfig(QStringLiteral("mixed-port: %1\nproxies: []\n").arg(mixedPort));
    ASSERT_TRUE(await(m_controller->startListener()));

    ConnectionsPageState page(container());
    QTcpSocket client;
    client.connectToHost(QHostAddress::LocalHost, mixedPort);
    ASSERT_TRUE(client.waitForConnected(5000));
    // One arg call fills both places, as QString::arg replaces every occurrence of the lowest
    // marker. The empty line at the end completes the request, without which no answer would come.
    client.write(QStringLiteral("CONNECT 127.0.0.1:%1 HTTP/1.1\r\nHost: 127.0.0.1:%1\r\n\r\n")
                     .arg(target.serverPort())
                     .toUtf8());
    // Bytes that have already arrived are checked first, since waitForReadyRead reports only new
    // data and would miss an answer the event loop has read.
    ASSERT_TRUE(
        runUntil([&] { return client.bytesAvailable() > 0 || client.waitForReadyRead(10); }));
    EXPECT_TRUE(client.readAll().contains("200"));

    // The two seconds are time on the hand-moved clock, not on the wall clock.
    ASSERT_TRUE(
        advanceUntil([&] { return page.model()->count() == 1; }, std::chrono::milliseconds(2000)));
    const QString id =
        page.model()->data(page.model()->index(0), TrackerRowsModel::IdRole).toString();
    page.closeConnection(id);
    // The state is checked first because waitForDisconnected returns false on a socket that is
    // already unconnected.
    EXPECT_TRUE(runUntil([&] {
        return client.state() == QAbstractSocket::UnconnectedState ||
               client.waitForDisconnected(10);
    }));
    EXPECT_TRUE(
        advanceUntil([&] { return page.model()->count() == 0; }, std::chrono::milliseconds(2000)));
}

TEST_F(ConnectionsPageTest, NothingIsAskedWhileTheCoreIsNotConnectedOrTheWindowHidden) {
    runConfig(QStringLiteral("proxies: []\n"));
    ConnectionsPageState page(container());
    QSignalSpy refreshed(&page, &ConnectionsPageState::refreshed);
    container().notifier(coreStatusProvider)->setState(CoreStatus::disconnected);
    // Taken after the status change, so requests made while the page opened do not count. The one
    // comparison at the end covers both halves of the test.
    const int before = m_handler->count(ActionMethod::getConnections);
    // The page goes on refreshing without a connected core. Two refreshes prove that its timer
    // ran, so an unchanged request count means something.
    ASSERT_TRUE(
        advanceUntil([&] { return refreshed.size() >= 2; }, std::chrono::milliseconds(3000)));
    // Made inactive before the core counts as connected again, as an active page would be free to
    // ask in between. From here on only the hidden window holds the requests back.
    page.setActive(false);
    container().notifier(coreStatusProvider)->setState(CoreStatus::connected);
    timers().advance(std::chrono::milliseconds(3000));
    // The condition never holds, so this runs for its full 100 ms and gives a wrongly sent request
    // time to reach the handler and be counted.
    runUntil([] { return false; }, std::chrono::milliseconds(100));
    EXPECT_EQ(m_handler->count(ActionMethod::getConnections), before);
    EXPECT_EQ(page.model()->count(), 0);
}

} // namespace
} // namespace app::test
