/*
 * Checks what becomes of the core's events, recovery attempts and error logs once they have
 * arrived. Events pass through a CoreEventManager to recording listeners that share one list of
 * lines, so the list shows content and order together; delivery waits for the event loop, and the
 * tests turn it before they look. Recovery runs on a clock that the test moves by hand, with a
 * Completer deciding when an attempt ends. The same kind of gate keeps hosted profile work running
 * while its count is read. That count also decides whether an error log becomes a notification, so
 * work started by a case has to end within it.
 */
#include "core/core_events.h"

#include "common/log/common_print.h"
#include "core/user_error_message.h"
#include "support/async.h"
#include "support/chinese_texts.h"
#include "support/log_lines.h"

#include <QCoreApplication>
#include <gtest/gtest.h>

namespace app {
namespace {

using test::await;

// Records every call as one line.
class RecordingListener : public CoreEventListener {
public:
    // Listeners given the same list keep their common order of calls. The list is held by
    // reference and must outlive the listener.
    explicit RecordingListener(QString name, QStringList& calls)
        : m_name(std::move(name))
        , m_calls(calls) {}
    void onLog(const Log& log) override {
        add(QStringLiteral("log %1 %2").arg(enumName(log.logLevel), log.payload));
    }
    void onDelay(const Delay& delay) override {
        // A missing delay is written as -2, which keeps it apart from -1, a value a delay can
        // really have.
        add(QStringLiteral("delay %1 %2").arg(delay.name).arg(delay.value.value_or(-2)));
    }
    void onRequest(const TrackerInfo& info) override { add(QStringLiteral("request ") + info.id); }
    void onLoaded(const QString& name) override { add(QStringLiteral("loaded ") + name); }
    void onCrash(const QString& message) override { add(QStringLiteral("crash ") + message); }
    void onGeoUpdate(const QString& type, bool updating, bool skipped,
                     const std::optional<QString>& error) override {
        // Flags are written as 0 or 1 and a missing error as "-", so an update with nothing but
        // type and updating reads "geo GEOIP 0 0 -".
        add(QStringLiteral("geo %1 %2 %3 %4")
                .arg(type)
                .arg(updating)
                .arg(skipped)
                .arg(error.value_or(QStringLiteral("-"))));
    }

private:
    void add(const QString& line) { m_calls << m_name + QLatin1Char(':') + line; }
    QString m_name;
    QStringList& m_calls;
};

// Takes any JSON value, as some events carry an object and others, such as loaded and crash, a
// bare string.
CoreEvent event(CoreEventType type, Json data) {
    return CoreEvent{type, JsonContent(data)};
}

TEST(CoreEventManager, DeliversInOrderFromTheEventLoopToEachListener) {
    CoreEventManager manager;
    QStringList calls;
    RecordingListener a(QStringLiteral("a"), calls);
    RecordingListener b(QStringLiteral("b"), calls);
    manager.addListener(&a);
    manager.addListener(&b);
    manager.sendEvent(event(CoreEventType::log, Json{{"LogLevel", "error"}, {"Payload", "boom"}}));
    // An empty object is a valid log: it arrives with level info and no text, which is why the
    // expected lines "a:log info " and "b:log info " end in a blank.
    manager.sendEvent(event(CoreEventType::log, Json::object()));
    manager.sendEvent(
        event(CoreEventType::delay, Json{{"name", "n1"}, {"url", "u"}, {"value", 80}}));
    manager.sendEvent(event(CoreEventType::loaded, "provider-1"));
    manager.sendEvent(event(CoreEventType::crash, "pipe closed"));
    // Leaves out skipped and error, which then count as false and none; the next event sets both.
    manager.sendEvent(
        event(CoreEventType::geoUpdate, Json{{"type", "GEOIP"}, {"updating", false}}));
    manager.sendEvent(
        event(CoreEventType::geoUpdate,
              Json{{"type", "ASN"}, {"updating", false}, {"skipped", true}, {"error", "bad"}}));
    EXPECT_TRUE(calls.isEmpty()); // never inside sendEvent
    QCoreApplication::processEvents();
    // Every event reaches a and then b before the next event starts, in the order in which the
    // listeners were added.
    EXPECT_EQ(calls, (QStringList{"a:log error boom", "b:log error boom", "a:log info ",
                                  "b:log info ", "a:delay n1 80", "b:delay n1 80",
                                  "a:loaded provider-1", "b:loaded provider-1",
                                  "a:crash pipe closed", "b:crash pipe closed", "a:geo GEOIP 0 0 -",
                                  "b:geo GEOIP 0 0 -", "a:geo ASN 0 1 bad", "b:geo ASN 0 1 bad"}));

    calls.clear();
    // Removing one listener must leave the other registered, so the next event gives exactly one
    // line.
    manager.removeListener(&a);
    manager.sendEvent(event(CoreEventType::loaded, "p"));
    QCoreApplication::processEvents();
    EXPECT_EQ(calls, QStringList{"b:loaded p"});
}

TEST(CoreEventManager, AMalformedEventIsDroppedWithAWarningAndTheNextOneStillArrives) {
    CoreEventManager manager;
    QStringList calls;
    RecordingListener a(QStringLiteral("a"), calls);
    manager.addListener(&a);
    // Matched by index with the types below: a log that is no object, a delay whose name is a
    // number, a geo update without its updating flag, and a crash whose data is a number instead
    // of text. The two arrays need the same length.
    const Json malformed[] = {Json("not an object"), Json{{"name", 1}}, Json{{"type", "GEOIP"}},
                              Json(42)};
    const CoreEventType types[] = {CoreEventType::log, CoreEventType::delay,
                                   CoreEventType::geoUpdate, CoreEventType::crash};
    for (size_t i = 0; i < std::size(types); ++i) {
        manager.sendEvent(event(types[i], malformed[i]));
    }
    // Queued behind the four bad events, so its arrival shows that a failed decoding does not stop
    // the rest of the queue.
    manager.sendEvent(event(CoreEventType::loaded, "after"));
    QCoreApplication::processEvents();
    EXPECT_EQ(calls, QStringList{"a:loaded after"});
    int warnings = 0;
    for (const Log& log : test::caseLogs()) {
        if (log.payload.contains(QStringLiteral("Dropped a malformed core event of type "))) {
            ++warnings;
            EXPECT_EQ(log.logLevel, LogLevel::warning);
        }
    }
    // A lower bound: one warning for each of the four bad events is required, and further ones do
    // no harm.
    EXPECT_GE(warnings, 4);
}

TEST(BoundedCoreRecovery, SharesTheAttemptInFlightAndCoolsFromItsStart) {
    // Time is counted in microseconds, so the test starts at 1000 s. The recovery reads the
    // variable through the lambda and sees each change at once.
    int64_t now = 1'000'000'000;
    BoundedCoreRecovery recovery([&] { return now; });
    int attempts = 0;
    Completer<bool> gate;
    // Each attempt keeps its own copy of the gate. Copies share one outcome, so completing the
    // gate ends the attempt, while assigning a new Completer later leaves a running attempt with
    // the old one.
    auto attempt = [&]() -> QCoro::Task<bool> {
        ++attempts;
        const Completer<bool> wait = gate;
        co_return co_await wait;
    };
    auto first = recovery.run(attempt);
    // The first attempt is still waiting at its gate, so this call joins it and the counter stays
    // at 1.
    auto joined = recovery.run(attempt);
    now += 40'000'000; // a long attempt: its cooling counts from its start
    gate.complete(true);
    EXPECT_TRUE(await(first));
    EXPECT_TRUE(await(joined));
    EXPECT_EQ(attempts, 1);

    // The window has passed since the first start: a new attempt runs.
    gate = Completer<bool>();
    // Completed beforehand, so the attempt does not wait. It starts at 1040 s, which is 40 s after
    // the first start and outside the window.
    gate.complete(false);
    EXPECT_FALSE(await(recovery.run(attempt)));
    EXPECT_EQ(attempts, 2);
    // 10 s after that start: refused at once.
    now += 10'000'000;
    // The gate still holds false, so a run of the attempt would give the same result; only the
    // unchanged counter shows that this call, at 1050 s, was refused.
    EXPECT_FALSE(await(recovery.run(attempt)));
    EXPECT_EQ(attempts, 2);
    // Now 1070 s, 30 s after the second start, and an attempt is allowed again.
    now += 20'000'000;
    gate = Completer<bool>();
    gate.complete(true);
    EXPECT_TRUE(await(recovery.run(attempt)));
    EXPECT_EQ(attempts, 3);
}

TEST(HostedAutomaticProfileWork, CountsWhileItRunsAndPassesOnTheOutcome) {
    Completer<int> gate;
    auto work = [&]() -> QCoro::Task<int> {
        const Completer<int> wait = gate;
        co_return co_await wait;
    };
    auto running = runHostedAutomaticProfileWork<int>(work);
    // The work counts from the call on, before anyone awaits its task.
    EXPECT_EQ(hostedAutomaticProfileWorkCount(), 1);
    gate.complete(7);
    EXPECT_EQ(await(running), 7);
    EXPECT_EQ(hostedAutomaticProfileWorkCount(), 0);

    auto failing = []() -> QCoro::Task<int> {
        throw StateError("sync failed");
        // Never reached, but it makes the lambda a coroutine. The exception then travels in the
        // task and is thrown at the await, not out of the call.
        co_return 0;
    };
    EXPECT_THROW(await(runHostedAutomaticProfileWork<int>(failing)), StateError);
    // Failed work has to leave the count too; otherwise later error logs would be held back as if
    // a sync were still running.
    EXPECT_EQ(hostedAutomaticProfileWorkCount(), 0);
}

struct NotificationCase {
    // Becomes part of the test's name, so it has to be unique and made of letters, digits or
    // underscores.
    const char* name;
    LogLevel level;
    const char* payload;
    bool profilesLoading;
    bool hostedWork;
    // Empty means that the log leads to no notification.
    std::optional<QString> expected;
};

class CoreErrorNotification : public ::testing::TestWithParam<NotificationCase> {};

TEST_P(CoreErrorNotification, Text) {
    test::speakChinese();
    const auto& c = GetParam();
    Completer<int> gate;
    // Holds the running work across the check below, because the count only matters while the task
    // is unfinished.
    std::optional<QCoro::Task<int>> work;
    if (c.hostedWork) {
        auto body = [gate]() -> QCoro::Task<int> { co_return co_await gate; };
        work.emplace(runHostedAutomaticProfileWork<int>(body));
    }
    const Log log{c.level, QString::fromUtf8(c.payload), {}, {}};
    EXPECT_EQ(coreErrorNotificationText(log, c.profilesLoading), c.expected);
    // Ends the work before the next case, which would otherwise find the count raised and get no
    // text.
    if (work) {
        gate.complete(0);
        await(*work);
    }
}

const QString kNotReady = QStringLiteral("代理核心暂时未准备完成，请稍后重试");

// Several cases come in pairs that differ in one condition. A closed relay is silenced only
// together with the closed-connection text, so the same relay line with an internal panic still
// notifies. The panic text notifies by itself but not as a warning, while profiles load or while
// hosted work runs. Capitals and surrounding blanks make no difference.
INSTANTIATE_TEST_SUITE_P(
    Cases, CoreErrorNotification,
    ::testing::Values(
        NotificationCase{"warningNever", LogLevel::warning, "internal panic", false, false, {}},
        NotificationCase{"panic", LogLevel::error, "  Internal PANIC in dns  ", false, false,
                         kNotReady},
        NotificationCase{"nilPointer", LogLevel::error, "runtime: nil pointer dereference", false,
                         false, kNotReady},
        NotificationCase{"relayClosureInCapitals",
                         LogLevel::error,
                         "[TCP] RELAY LEFT->RIGHT CLOSED: use of closed network connection",
                         false,
                         false,
                         {}},
        NotificationCase{"relayWithoutClosureText", LogLevel::error,
                         "[TCP] relay left->right closed: internal panic", false, false, kNotReady},
        NotificationCase{
            "delayProbeAnyCase", LogLevel::error, "[App] Delay Test FAILED: x", false, false, {}},
        NotificationCase{"profilesLoading", LogLevel::error, "internal panic", true, false, {}},
        NotificationCase{"hostedSyncRunning", LogLevel::error, "internal panic", false, true, {}}),
    [](const auto& info) { return std::string(info.param.name); });

// Compares with the function that makes the user text, not with a fixed string, so the result does
// not depend on the language in use.
TEST(CoreErrorNotification, OtherErrorsShowTheUserFacingText) {
    const Log log{LogLevel::error, QStringLiteral("dial tcp: connection refused"), {}, {}};
    const auto text = coreErrorNotificationText(log, false);
    ASSERT_TRUE(text);
    EXPECT_EQ(*text, userFacingErrorMessage(QStringLiteral("dial tcp: connection refused")));
}

} // namespace
} // namespace app
