#pragma once

// Turns network change reports into at most one hosted profile recovery at a time, and bounds
// the loading indicator of the start-up hosted profile sync.

#include "common/async/completer.h"
#include "common/async/timer_source.h"

#include <QCoroTask>
#include <chrono>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

namespace app {

// The kinds of link the platform's connectivity monitor reports.
enum class HostedLinkKind { none, vpn, wifi, ethernet, mobile, bluetooth, other };

enum class HostedBaseNetworkObservation { online, vpnOnly, offline };

HostedBaseNetworkObservation observeHostedBaseNetwork(const std::vector<HostedLinkKind>& links);

// Counts hosted profile applications, so that a recovery can tell a newer one already happened.
class HostedProfileApplyGeneration {
public:
    int64_t generation() const { return m_generation; }
    // One more application; the new value.
    int64_t markApplied() { return ++m_generation; }

private:
    int64_t m_generation = 0;
};

// The process-wide counter, 0 at start.
HostedProfileApplyGeneration& hostedProfileApplyGeneration();

class HostedConnectivityRecoveryCoordinator {
public:
    using Recovery = std::function<QCoro::Task<void>(int64_t generation)>;
    static constexpr std::chrono::milliseconds kDebounce{2000};

    HostedConnectivityRecoveryCoordinator(Recovery recovery, TimerSource& timers);
    ~HostedConnectivityRecoveryCoordinator();

    // A report of the base network; a return from offline to online asks for a recovery. The
    // very first report never does.
    void update(int64_t generation, bool online);
    // A recovery 2 s after the last request, or one more after the running one.
    void request(int64_t generation);
    // No further run starts; a running recovery finishes.
    void dispose();

    bool isRunning() const { return m_state->running; }

private:
    struct State {
        bool running = false;
        std::optional<bool> online;
        std::optional<int64_t> queued;
        std::optional<TimerSource::TimerId> pending;
        bool disposed = false;
    };
    void run(int64_t generation);
    static QCoro::Task<void> runRecovery(std::shared_ptr<State> state, Recovery recovery,
                                         int64_t generation, std::function<void(int64_t)> again);
    void cancelPending();

    Recovery m_recovery;
    TimerSource& m_timers;
    std::shared_ptr<State> m_state = std::make_shared<State>();
};

class HostedStartupLoadingGuard {
public:
    static constexpr std::chrono::milliseconds kLimit{12'000};

    HostedStartupLoadingGuard(std::function<bool()> hasUsableCache,
                              std::function<QCoro::Task<void>()> release,
                              std::function<QCoro::Task<void>(bool usableCache)> atLimit,
                              TimerSource& timers);
    ~HostedStartupLoadingGuard();

    // Starts (or restarts) the 12 s limit.
    void arm();
    // The sync ended: the indicator is released now, unless the limit already did.
    QCoro::Task<void> finish();

    bool isReleased() const { return m_state->released; }

private:
    struct State {
        bool released = false;
        std::optional<TimerSource::TimerId> pending;
    };
    static QCoro::Task<void> releaseAtLimit(std::shared_ptr<State> state,
                                            std::function<bool()> hasUsableCache,
                                            std::function<QCoro::Task<void>()> release,
                                            std::function<QCoro::Task<void>(bool)> atLimit);
    static QCoro::Task<void> releaseOnce(std::shared_ptr<State> state,
                                         std::function<QCoro::Task<void>()> release);

    std::function<bool()> m_hasUsableCache;
    std::function<QCoro::Task<void>()> m_release;
    std::function<QCoro::Task<void>(bool)> m_atLimit;
    TimerSource& m_timers;
    std::shared_ptr<State> m_state = std::make_shared<State>();
};

} // namespace app
