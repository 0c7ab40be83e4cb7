/*
 * Checks link classification, the coordinator that recovers after a return online, and the guard
 * that ends startup loading. Time moves only when a test advances ManualTimerSource, so delays are
 * checked to the millisecond without real waiting. Reports enter through update, a timer starts
 * the recovery callback, and that callback stays open on a gate until endRun completes it. A test
 * can therefore send further reports while a run is in progress. The guard tests count callbacks
 * instead of holding them open.
 */
#include "hosted/subscription/connectivity_recovery.h"

#include "support/async.h"
#include "support/manual_timer_source.h"

#include <gtest/gtest.h>

namespace app {
namespace {

using std::chrono::milliseconds;
using test::ManualTimerSource;

TEST(ObserveHostedBaseNetwork, ClassifiesTheLinks) {
    using K = HostedLinkKind;
    using O = HostedBaseNetworkObservation;
    // A none entry outweighs a VPN but not a real link: {none, vpn} is offline, while {none,
    // mobile} is online.
    const std::pair<std::vector<K>, O> cases[] = {
        {{}, O::offline},
        {{K::none}, O::offline},
        {{K::none, K::vpn}, O::offline},
        {{K::vpn}, O::vpnOnly},
        {{K::vpn, K::vpn}, O::vpnOnly},
        {{K::vpn, K::wifi}, O::online},
        {{K::ethernet}, O::online},
        {{K::none, K::mobile}, O::online},
    };
    for (const auto& [links, expected] : cases) {
        EXPECT_EQ(observeHostedBaseNetwork(links), expected) << links.size();
    }
}

// A coordinator whose recoveries the test ends by hand; each run records its generation.
class CoordinatorTest : public ::testing::Test {
protected:
    ManualTimerSource timers;
    // Copies of a Completer share one completion, which is how endRun wakes a run that holds its
    // own copy.
    Completer<> gate;
    std::vector<std::pair<int64_t, milliseconds>> runs;
    // Declared last and so destroyed first, while the timers, gate and runs that its callback uses
    // still exist.
    HostedConnectivityRecoveryCoordinator coordinator{
        [this](int64_t generation) -> QCoro::Task<void> {
            runs.push_back({generation, timers.now()});
            // endRun replaces gate, so the run keeps a handle to the completer that was current
            // when it began.
            const Completer<> wait = gate;
            co_await wait;
        },
        timers};
    void endRun() {
        // The new gate is in place before the old one completes, so a run started during
        // complete() would wait on the new one instead of passing straight through.
        Completer<> done = std::exchange(gate, Completer<>());
        done.complete();
    }
};

TEST_F(CoordinatorTest, AReturnOnlineRecoversOnce2SecondsAfterTheLastReport) {
    coordinator.update(1, true); // the first report never recovers
    timers.advance(milliseconds(5000));
    EXPECT_TRUE(runs.empty());
    coordinator.update(2, false);
    timers.advance(milliseconds(300));
    coordinator.update(3, true);
    timers.advance(milliseconds(300));
    coordinator.update(4, false);
    timers.advance(milliseconds(300));
    // The clock stands at 5900 ms, so the run is due at 7900 ms. The wait begun at 5300 ms would
    // have ended at 7300 ms, but the offline report at 5600 ms cancelled it.
    coordinator.update(5, true);
    coordinator.update(6, true); // a repeated online report asks for nothing
    timers.advance(milliseconds(1999));
    EXPECT_TRUE(runs.empty());
    timers.advance(milliseconds(1));
    ASSERT_EQ(runs.size(), 1u);
    // The generation is that of the report that changed the state, 5, not that of the repeat, 6.
    EXPECT_EQ(runs[0].first, 5);
    endRun();
    timers.advance(milliseconds(10'000));
    EXPECT_EQ(runs.size(), 1u);
}

TEST_F(CoordinatorTest, OfflineDuringTheWaitDropsTheRecovery) {
    coordinator.update(1, false);
    // After a first report of offline this is a return online, so a run is due at 2000 ms unless
    // the next report stops it.
    coordinator.update(2, true);
    timers.advance(milliseconds(1000));
    coordinator.update(3, false);
    timers.advance(milliseconds(5000));
    EXPECT_TRUE(runs.empty());
}

TEST_F(CoordinatorTest, EdgesDuringARunGiveOneMoreRunWithTheLastGeneration) {
    coordinator.update(1, false);
    coordinator.update(2, true);
    timers.advance(milliseconds(2000));
    ASSERT_EQ(runs.size(), 1u);
    coordinator.update(3, false);
    coordinator.update(4, true);
    coordinator.update(5, false);
    coordinator.update(6, true);
    timers.advance(milliseconds(10'000));
    EXPECT_EQ(runs.size(), 1u); // never two at once
    const auto endedAt = timers.now();
    // The queued run waits 2000 ms from the end of the first, not from the report that asked for
    // it: the first ends at 12000 ms and the second starts at 14000 ms.
    endRun();
    timers.advance(milliseconds(1999));
    EXPECT_EQ(runs.size(), 1u);
    timers.advance(milliseconds(1));
    ASSERT_EQ(runs.size(), 2u);
    EXPECT_EQ(runs[1].first, 6);
    EXPECT_EQ(runs[1].second, endedAt + milliseconds(2000));
    endRun();
}

TEST_F(CoordinatorTest, DisposeLetsTheRunningRecoveryEndAndStartsNoOther) {
    coordinator.update(1, false);
    coordinator.update(2, true);
    timers.advance(milliseconds(2000));
    ASSERT_EQ(runs.size(), 1u);
    coordinator.update(3, false);
    coordinator.update(4, true);
    // At this point one run is waiting on the gate and another is queued; only the queued one is
    // dropped.
    coordinator.dispose();
    endRun();
    EXPECT_FALSE(coordinator.isRunning());
    timers.advance(milliseconds(10'000));
    EXPECT_EQ(runs.size(), 1u);
}

TEST_F(CoordinatorTest, AFailedRecoveryStillAllowsTheQueuedOne) {
    HostedConnectivityRecoveryCoordinator failing(
        [this](int64_t generation) -> QCoro::Task<void> {
            runs.push_back({generation, timers.now()});
            const Completer<> wait = gate;
            co_await wait;
            throw StateError("apply failed");
        },
        timers);
    failing.update(1, false);
    failing.update(2, true);
    timers.advance(milliseconds(2000));
    // request queues a run directly, without an offline and online pair, and its generation 7 is
    // the one the second run receives.
    failing.request(7);
    endRun();
    timers.advance(milliseconds(2000));
    ASSERT_EQ(runs.size(), 2u);
    EXPECT_EQ(runs[1].first, 7);
    // Ends the second run while the local coordinator still exists.
    endRun();
}

class LoadingGuardTest : public ::testing::Test {
protected:
    ManualTimerSource timers;
    bool usableCache = true;
    int releases = 0;
    std::vector<bool> limitAnswers;
    // The callbacks answer whether the cache is usable, release the loading state, and receive
    // that answer when the limit is reached.
    HostedStartupLoadingGuard guard{[this] { return usableCache; },
                                    [this]() -> QCoro::Task<void> {
                                        ++releases;
                                        co_return;
                                    },
                                    [this](bool usable) -> QCoro::Task<void> {
                                        limitAnswers.push_back(usable);
                                        co_return;
                                    },
                                    timers};
};

TEST_F(LoadingGuardTest, ASyncThatEndsEarlyReleasesOnceAndNeverReachesTheLimit) {
    guard.arm();
    timers.advance(milliseconds(3000));
    test::await(guard.finish());
    EXPECT_EQ(releases, 1);
    timers.advance(milliseconds(20'000));
    // A second finish is harmless: the release has already happened and is not repeated.
    test::await(guard.finish());
    EXPECT_EQ(releases, 1);
    EXPECT_TRUE(limitAnswers.empty());
}

TEST_F(LoadingGuardTest, ALongSyncIsReleasedAtTheLimitWithTheCacheAnswer) {
    usableCache = false;
    guard.arm();
    timers.advance(milliseconds(11'999));
    EXPECT_EQ(releases, 0);
    timers.advance(milliseconds(1));
    // The limit falls 12000 ms after arm. The cache answer is passed on, and the release happens
    // even though that answer is false.
    EXPECT_EQ(limitAnswers, std::vector<bool>{false});
    EXPECT_EQ(releases, 1);
    timers.advance(milliseconds(8000));
    test::await(guard.finish());
    EXPECT_EQ(releases, 1);
    EXPECT_TRUE(guard.isReleased());
}

} // namespace
} // namespace app
