/*
 * Checks the coroutine and timer helpers: the mutex, retry, timeout, completer, debouncer,
 * throttler, single flight and the system timers. Most tests start an operation on a hand-moved
 * clock, where `advance` runs the due callbacks and resumes the waiting coroutines before it
 * returns. The notes of the form "what@ms" and the results can therefore be checked on the next
 * line, without real waiting. Results are read through `finished`, which expects the task to be
 * done, so the clock has to be advanced first. The system timer tests run on real time, and the
 * last test uses a thread of its own.
 */
#include "common/async/async_mutex.h"
#include "common/async/completer.h"
#include "common/async/debouncer.h"
#include "common/async/future.h"
#include "common/async/single_flight.h"
#include "support/async.h"
#include "support/manual_timer_source.h"

#include <QStringList>
#include <atomic>
#include <gtest/gtest.h>
#include <thread>

namespace app {
namespace {

using std::chrono::milliseconds;
using namespace std::chrono_literals;
using test::ManualTimerSource;

// The outcome of a task that has already finished.
template <class T>
T finished(QCoro::Task<T>& task) {
    // Fails the test if the task is still running, where awaiting alone could hide a late result.
    // The task is taken by reference, so a test can read its result again.
    EXPECT_TRUE(task.isReady());
    return test::await(task);
}

// Makes a task out of a completer. The coroutine keeps its own copy, which shares its state with
// the caller's: completing the caller's one resumes this.
template <class T>
QCoro::Task<T> awaitCompleter(Completer<T> completer) {
    co_return co_await completer;
}

class AsyncTest : public ::testing::Test {
protected:
    ManualTimerSource timers;
    QStringList events;

    // Stamps the event with the clock, so one list comparison checks both order and time: "end1"
    // noted at 10 ms becomes "end1@10".
    void note(const QString& what) {
        events << QStringLiteral("%1@%2").arg(what).arg(timers.now().count());
    }
};

TEST_F(AsyncTest, MutexServesCallersInOrderEvenAfterAFailure) {
    AsyncMutex mutex;
    // The inner lambda is a coroutine that still reads `n` and `fail` from its closure after the
    // sleep. It is passed as a temporary, so the mutex has to keep the action alive until it ends.
    auto action = [this](int n, bool fail) {
        return [this, n, fail]() -> QCoro::Task<int> {
            note(QStringLiteral("start%1").arg(n));
            co_await sleepFor(milliseconds(10 * n), timers);
            note(QStringLiteral("end%1").arg(n));
            if (fail) {
                throw StateError("first failed");
            }
            co_return n * 100;
        };
    };
    auto first = mutex.synchronized(action(1, true));
    auto second = mutex.synchronized(action(2, false));
    auto third = mutex.synchronized(action(3, false));
    EXPECT_TRUE(mutex.isLocked());
    // One step runs the whole chain, and the clock stops at each due time on the way. The sleeps
    // of 10, 20 and 30 ms run one after another: 0 to 10, 10 to 30, 30 to 60.
    timers.advance(milliseconds(100));
    EXPECT_EQ(events,
              (QStringList{"start1@0", "end1@10", "start2@10", "end2@30", "start3@30", "end3@60"}));
    // The error goes to the first caller; the lock is still passed on, so the others get their own
    // results.
    EXPECT_THROW(finished(first), StateError);
    EXPECT_EQ(finished(second), 200);
    EXPECT_EQ(finished(third), 300);
    EXPECT_FALSE(mutex.isLocked());
}

TEST_F(AsyncTest, MutexRunsAFreeCallerAtOnce) {
    AsyncMutex mutex;
    // Nobody holds the lock and the action does not suspend, so the task is done when the call
    // returns. The second call shows that the lock was released.
    auto task = mutex.synchronized([]() -> QCoro::Task<void> { co_return; });
    finished(task);
    auto value = mutex.synchronized([]() -> QCoro::Task<QString> { co_return "done"; });
    EXPECT_EQ(finished(value), "done");
}

TEST_F(AsyncTest, ALongMutexQueueRunsWithoutDeepeningTheStack) {
    // Each waiter resumed inside the previous one's completion would nest 100,000 call chains.
    constexpr int kWaiters = 100'000;
    AsyncMutex mutex;
    Completer<> gate;
    // Holds the lock until the gate completes, so all the callers below have to queue.
    auto first = mutex.synchronized([gate]() -> QCoro::Task<void> { co_await gate; });
    int ran = 0;
    std::vector<QCoro::Task<int>> queued;
    queued.reserve(kWaiters);
    for (int i = 0; i < kWaiters; ++i) {
        queued.push_back(mutex.synchronized([&ran, i]() -> QCoro::Task<int> {
            // Each body checks its own turn: waiter i must run after exactly i others, which
            // proves first come, first served.
            EXPECT_EQ(ran, i);
            ++ran;
            co_return i;
        }));
    }
    // Runs the first action and then the whole queue before it returns; the count is checked right
    // after.
    gate.complete();
    EXPECT_EQ(ran, kWaiters);
    EXPECT_EQ(finished(queued.back()), kWaiters - 1);
    EXPECT_FALSE(mutex.isLocked());
}

TEST_F(AsyncTest, RetryRepeatsUntilAcceptedOrOutOfAttempts) {
    struct Case {
        int maxAttempts;
        int acceptedOnRun; // 0: never accepted
        QStringList expectedRuns;
        int expectedResult;
    };
    // With {3, 2} the first run gives 1, which is below 2 and is repeated at 200 ms; the second
    // gives 2 and is accepted. With {3, 0} every result is rejected, and the third one is returned
    // all the same.
    const std::vector<Case> cases = {
        {3, 0, {"run@0", "run@200", "run@400"}, 3},
        {3, 2, {"run@0", "run@200"}, 2},
        {1, 0, {"run@0"}, 1},
        {5, 1, {"run@0"}, 1},
    };
    for (const auto& c : cases) {
        events.clear();
        // The clock is not reset between cases, so the times are taken relative to this start.
        const auto start = timers.now();
        int runs = 0;
        // The predicate returns true to ask for another run, not to accept the result.
        auto task = retry<int>(
            [&](const int& result) { return c.acceptedOnRun == 0 || result < c.acceptedOnRun; },
            [&]() -> QCoro::Task<int> {
                events << QStringLiteral("run@%1").arg((timers.now() - start).count());
                co_return ++runs;
            },
            milliseconds(200), c.maxAttempts, timers);
        timers.advance(milliseconds(10'000));
        EXPECT_EQ(events, c.expectedRuns) << c.maxAttempts << " " << c.acceptedOnRun;
        EXPECT_EQ(finished(task), c.expectedResult);
    }
}

TEST_F(AsyncTest, RetryWithDefaultsReturnsTheLastRejectedResult) {
    int runs = 0;
    auto task = retry<QStringList>([](const QStringList& list) { return list.isEmpty(); },
                                   [&]() -> QCoro::Task<QStringList> {
                                       ++runs;
                                       note("run");
                                       co_return QStringList();
                                   },
                                   200ms, 3, timers);
    // The third run is due at 400 ms, so at 399 the task must still be open. It ends with that
    // run, without another pause after it.
    timers.advance(milliseconds(399));
    EXPECT_FALSE(task.isReady());
    timers.advance(milliseconds(1));
    EXPECT_EQ(events, (QStringList{"run@0", "run@200", "run@400"}));
    EXPECT_TRUE(finished(task).isEmpty());
}

TEST_F(AsyncTest, RetryFailsWithoutAttemptsAndDoesNotRetryErrors) {
    int runs = 0;
    auto none = retry<int>([](const int&) { return true; },
                           [&]() -> QCoro::Task<int> { co_return ++runs; }, 200ms, 0, timers);
    // A try block in place of EXPECT_THROW, because the message is checked too. With 0 attempts
    // the operation never starts, so `runs` stays 0.
    try {
        finished(none);
        ADD_FAILURE() << "expected an error";
    } catch (const StateError& e) {
        EXPECT_EQ(e.message(), "retry error");
    }
    EXPECT_EQ(runs, 0);

    // The predicate would ask for another run, but it judges results, not errors: the exception
    // ends the task in the first run, before the clock moves.
    auto failing = retry<int>([](const int&) { return true; },
                              [&]() -> QCoro::Task<int> {
                                  ++runs;
                                  throw FormatError("bad answer");
                                  // Never reached, yet needed: it makes the lambda a coroutine, so
                                  // the exception ends up in the task. Without it the lambda would
                                  // be a plain function that throws at the call.
                                  co_return 0;
                              },
                              200ms, 3, timers);
    EXPECT_THROW(finished(failing), FormatError);
    EXPECT_EQ(runs, 1);
}

TEST_F(AsyncTest, WithTimeoutGivesTheFallbackAtTheLimitAndCleansUpLater) {
    Completer<int> never;
    auto task = withTimeout<int>(
        awaitCompleter(never), [this] { note("onLast"); },
        [this] {
            note("onTimeout");
            return -1;
        },
        std::nullopt, timers);
    // Without a limit given, 180,000 ms apply; this is the last millisecond before it. onLast
    // follows 300 ms after the limit.
    timers.advance(milliseconds(179'999));
    EXPECT_FALSE(task.isReady());
    timers.advance(milliseconds(1));
    EXPECT_EQ(finished(task), -1);
    timers.advance(milliseconds(300));
    EXPECT_EQ(events, (QStringList{"onTimeout@180000", "onLast@180300"}));
    never.complete(5); // a late answer changes nothing
    EXPECT_EQ(finished(task), -1);
}

TEST_F(AsyncTest, WithTimeoutPassesATimelyResultOrErrorAndStillRunsOnLast) {
    Completer<int> answer;
    auto task = withTimeout<int>(
        awaitCompleter(answer), [this] { note("onLast"); }, [] { return -1; }, std::nullopt,
        timers);
    // The answer comes at 1000 ms, yet onLast still runs at 180,300: its time counts from the
    // start, not from the answer.
    timers.advance(milliseconds(1000));
    answer.complete(7);
    EXPECT_EQ(finished(task), 7);
    timers.advance(milliseconds(200'000));
    EXPECT_EQ(events, QStringList{"onLast@180300"});

    Completer<int> failing;
    auto failed = withTimeout<int>(
        awaitCompleter(failing), [] {}, [] { return -1; }, milliseconds(50), timers);
    // Fails before the 50 ms are over, so the caller gets the error itself and not the fallback
    // -1.
    failing.completeError(std::make_exception_ptr(FormatError("broken")));
    EXPECT_THROW(finished(failed), FormatError);
    // Lets the timers of the second call run out while the objects of this test still exist.
    timers.advance(milliseconds(1000));
}

TEST_F(AsyncTest, WithTimeoutOnAVoidTask) {
    Completer<> never;
    // A void task has no fallback value, so the handler merely runs and the task ends normally.
    // The limit of 500 ms puts onLast at 500 + 300 = 800.
    auto task = withTimeout<void>(
        awaitCompleter(never), [this] { note("onLast"); }, [this] { note("onTimeout"); },
        milliseconds(500), timers);
    timers.advance(milliseconds(1000));
    finished(task);
    EXPECT_EQ(events, (QStringList{"onTimeout@500", "onLast@800"}));
    // Resumes the coroutine that still waits on the completer, so it can end.
    never.complete();
}

TEST(Completer, CompletesOnceAndSafeCompleterIsHarmless) {
    Completer<std::optional<int>> pending;
    auto waiter = awaitCompleter(pending);
    EXPECT_FALSE(waiter.isReady());
    // Completes a pending completer with an empty value. On the finished one below it does
    // nothing, whereas a second `complete` throws; the value 3 survives both.
    pending.safeCompleter();
    EXPECT_EQ(finished(waiter), std::nullopt);

    Completer<std::optional<int>> done;
    done.complete(3);
    done.safeCompleter();
    EXPECT_THROW(done.complete(4), StateError);
    // Awaiting after completion does not suspend: `finished` expects the task to be ready at once.
    auto late = awaitCompleter(done);
    EXPECT_EQ(finished(late), 3);
}

TEST_F(AsyncTest, DebouncerRunsTheLastCallAfterAQuietPeriod) {
    Debouncer debouncer(timers);
    for (int i = 1; i <= 5; ++i) {
        // The calls come at 0, 100, 200, 300 and 400 ms, and each replaces the one pending under
        // the same tag.
        debouncer.call("applyProfile", [this, i] { note(QStringLiteral("run%1").arg(i)); });
        timers.advance(milliseconds(i < 5 ? 100 : 0));
    }
    // The default quiet period is 600 ms. From the last call at 400 this step reaches 999, one
    // short of the run at 1000.
    timers.advance(milliseconds(599));
    EXPECT_TRUE(events.isEmpty());
    timers.advance(milliseconds(10'000));
    EXPECT_EQ(events, QStringList{"run5@1000"});
    EXPECT_FALSE(debouncer.isPending("applyProfile"));
}

TEST_F(AsyncTest, DebouncerCancelDropsThePendingCall) {
    Debouncer debouncer(timers);
    debouncer.call(
        "checkIp", [this] { note("first"); }, milliseconds(300));
    debouncer.call(
        "other", [this] { note("other"); }, milliseconds(300));
    timers.advance(milliseconds(100));
    // Drops the pending call of this tag alone; "other" still runs at 300. The tag can be used
    // again at once: called at 1100, it runs at 1400.
    debouncer.cancel("checkIp");
    timers.advance(milliseconds(1000));
    debouncer.call(
        "checkIp", [this] { note("second"); }, milliseconds(300));
    timers.advance(milliseconds(1000));
    EXPECT_EQ(events, (QStringList{"other@300", "second@1400"}));
}

TEST_F(AsyncTest, ThrottlerRunsOncePerTrailingWindow) {
    Throttler throttler(timers);
    // Moves the clock to the absolute time `at`, so the times passed must not go backwards.
    const auto callAt = [&](int at, const QString& name) {
        timers.advance(milliseconds(at) - timers.now());
        return throttler.call(
            "logs", [this, name] { note(name); }, milliseconds(300));
    };
    // `call` returns false when it opens a window and true when it is dropped because one is open.
    // The call that opened the window is the one that runs at its end: a opens 0 to 300, b and c
    // are dropped, and d opens 350 to 650.
    EXPECT_FALSE(callAt(0, "a"));
    EXPECT_TRUE(callAt(100, "b"));
    EXPECT_TRUE(callAt(250, "c"));
    EXPECT_FALSE(callAt(350, "d"));
    timers.advance(milliseconds(1000));
    EXPECT_EQ(events, (QStringList{"a@300", "d@650"}));
}

TEST_F(AsyncTest, ThrottlerWithFireRunsAtTheStartOfItsWindow) {
    Throttler throttler(timers);
    // The last argument makes the function run at the start of the window instead of its end. The
    // window still lasts 5 s: a call at 4999 is dropped, one at 5000 runs.
    EXPECT_FALSE(throttler.call(
        "renderPause", [this] { note("a"); }, 5s, true));
    EXPECT_EQ(events, QStringList{"a@0"});
    timers.advance(milliseconds(4999));
    EXPECT_TRUE(throttler.call(
        "renderPause", [this] { note("b"); }, 5s, true));
    timers.advance(milliseconds(1));
    EXPECT_FALSE(throttler.call(
        "renderPause", [this] { note("c"); }, 5s, true));
    EXPECT_EQ(events, (QStringList{"a@0", "c@5000"}));
}

TEST_F(AsyncTest, ThrottlerCancelClosesTheWindowWithoutRunning) {
    Throttler throttler(timers);
    throttler.call(
        "renderPause", [this] { note("a"); }, 5s);
    throttler.call(
        "logs", [this] { note("logs"); }, 300ms);
    // Closes the window and drops its function, so the next call returns false and opens a new
    // one, which runs at 5000. The "logs" window is untouched until its own cancel.
    throttler.cancel("renderPause");
    EXPECT_FALSE(throttler.call(
        "renderPause", [this] { note("b"); }, 5s));
    throttler.cancel("logs");
    timers.advance(milliseconds(10'000));
    EXPECT_EQ(events, QStringList{"b@5000"});
}

TEST_F(AsyncTest, AFailingTimedFunctionFreesItsTag) {
    QStringList caught;
    // The hook is global and captures a local list, so it is taken out again below before the list
    // goes.
    setUncaughtTimerErrorHandler([&](std::exception_ptr error) {
        try {
            std::rethrow_exception(error);
        } catch (const Error& e) {
            caught << e.message();
        }
    });
    Throttler throttler(timers);
    Debouncer debouncer(timers);
    throttler.call(
        "requests", [] { throw StateError("throttled"); }, milliseconds(300));
    // Uses the default 600 ms, so it fails after the throttled function at 300; this gives the
    // order in `caught`.
    debouncer.call("updateGroups", [] { throw StateError("debounced"); });
    timers.advance(milliseconds(1000));
    setUncaughtTimerErrorHandler({});
    EXPECT_EQ(caught, (QStringList{"throttled", "debounced"}));
    // False means a new window was opened: the exception did not leave the tag blocked. Opened at
    // 1000, it runs at 1300.
    EXPECT_FALSE(throttler.call(
        "requests", [this] { note("again"); }, milliseconds(300)));
    timers.advance(milliseconds(300));
    EXPECT_EQ(events, QStringList{"again@1300"});
}

TEST_F(AsyncTest, SingleFlightSharesOneRunningOperation) {
    SingleFlight<int> flight;
    int started = 0;
    auto operation = [&]() -> QCoro::Task<int> {
        // Each run keeps its own number across the sleep, because `started` may change meanwhile;
        // the second run is the one that fails.
        const int mine = ++started;
        co_await sleepFor(milliseconds(100), timers);
        if (mine == 2) {
            throw FormatError("second run failed");
        }
        co_return mine;
    };
    auto a = flight.run(operation);
    timers.advance(milliseconds(50));
    // Joins the run begun at 0 instead of starting another, so both callers finish at 100 ms with
    // 1.
    auto b = flight.run(operation);
    EXPECT_TRUE(flight.isRunning());
    timers.advance(milliseconds(50));
    EXPECT_EQ(finished(a), 1);
    EXPECT_EQ(finished(b), 1);
    EXPECT_FALSE(flight.isRunning());

    // The first run is over, so this starts a second one. Its error reaches both callers, and
    // `started` ends at 2 for four calls.
    auto c = flight.run(operation);
    auto d = flight.run(operation);
    timers.advance(milliseconds(100));
    EXPECT_THROW(finished(c), FormatError);
    EXPECT_THROW(finished(d), FormatError);
    EXPECT_EQ(started, 2);
}

TEST(SystemTimers, FireInDueOrderAndCanBeCancelled) {
    auto& timers = systemTimerSource();
    QStringList fired;
    // Started first but due last: the order must follow the due times, not the calls.
    timers.start(milliseconds(30), [&] { fired << "late"; });
    timers.start(milliseconds(5), [&] { fired << "early"; });
    const auto cancelled = timers.start(milliseconds(10), [&] { fired << "cancelled"; });
    // Cancelled before the event loop runs again, so the timer has had no chance to fire.
    timers.cancel(cancelled);
    // Real time: 80 ms leave the 30 ms timer ample room, and no callback remains that could touch
    // `fired` later.
    test::await(sleepFor(milliseconds(80)));
    EXPECT_EQ(fired, (QStringList{"early", "late"}));
}

TEST(SystemTimers, HandsWhatACallbackThrowsToTheHook) {
    QString caught;
    setUncaughtTimerErrorHandler([&](std::exception_ptr error) {
        try {
            std::rethrow_exception(error);
        } catch (const Error& e) {
            // `text()` puts the error's type before the message, unlike `message()` in the test
            // above.
            caught = e.text();
        }
    });
    systemTimerSource().start(milliseconds(1), [] { throw StateError("boom"); });
    test::await(sleepFor(milliseconds(30)));
    setUncaughtTimerErrorHandler({});
    EXPECT_EQ(caught, "StateError: boom");
}

// A coroutine nobody owns: it runs until its first suspension and frees itself at its end.
struct Detached {
    // With no suspension at the end the frame is destroyed by then, so no handle is given out.
    // Nobody could receive an exception either, hence the terminate.
    struct promise_type {
        Detached get_return_object() { return {}; }
        std::suspend_never initial_suspend() noexcept { return {}; }
        std::suspend_never final_suspend() noexcept { return {}; }
        void return_void() {}
        void unhandled_exception() { std::terminate(); }
    };
};

// The completer is copied into the coroutine's frame and so stays valid while its original is
// being destroyed. `seen` is a plain pointer and must outlive the coroutine.
Detached recordWhenDone(Completer<bool> completer, std::atomic<bool>* seen) {
    seen->store(co_await completer);
}

// A process-wide object's destructor at exit can complete after the thread's resumption queue
// is gone (thread objects go before such objects): the completion still resumes its waiter.
TEST(CompleterTest, ACompletionAfterTheThreadsQueueIsGoneStillResumesItsWaiter) {
    std::atomic<bool> seen = false;
    std::thread([&seen] {
        struct CompletesLast {
            Completer<bool> completer;
            // Runs at thread exit and resumes the coroutine that waits on this completer.
            ~CompletesLast() { completer.complete(true); }
        };
        // Made before the queue, so destroyed after it.
        thread_local CompletesLast last;
        // Completed just to bring the thread's queue into being, after `last`. Thread-local
        // objects are destroyed in reverse order, so the queue goes first.
        Completer<> first;
        first.complete();
        // Suspends at once, as `last` is not yet complete, and is resumed from its destructor.
        recordWhenDone(last.completer, &seen);
    }).join();
    // The join returns after the thread's local objects are destroyed, so the completion has
    // already happened by now.
    EXPECT_TRUE(seen.load());
}

} // namespace
} // namespace app
