/*
 * Network reports enter through update, and a change from offline to online leads to request,
 * which starts a 2 s timer; when it fires, run starts the recovery coroutine. Requests that arrive
 * while a recovery runs leave one queued generation, picked up when that run ends. The start-up
 * guard sets a 12 s limit against the end of the sync, and whichever comes first performs the
 * single release. Both classes keep their flags in a shared state object, so timers and coroutines
 * can outlast the owner without reading freed flags.
 */
#include "hosted/subscription/connectivity_recovery.h"

#include "common/base/errors.h"
#include "common/log/log.h"

namespace app {

// One real link decides for online, whatever else is listed. Otherwise each entry must be a VPN:
// {vpn} gives vpnOnly, while {vpn, none} and an empty list give offline.
HostedBaseNetworkObservation observeHostedBaseNetwork(const std::vector<HostedLinkKind>& links) {
    bool allVpn = !links.empty();
    for (const HostedLinkKind link : links) {
        if (link != HostedLinkKind::none && link != HostedLinkKind::vpn) {
            return HostedBaseNetworkObservation::online;
        }
        allVpn = allVpn && link == HostedLinkKind::vpn;
    }
    return allVpn ? HostedBaseNetworkObservation::vpnOnly : HostedBaseNetworkObservation::offline;
}

HostedProfileApplyGeneration& hostedProfileApplyGeneration() {
    static HostedProfileApplyGeneration instance;
    return instance;
}

HostedConnectivityRecoveryCoordinator::HostedConnectivityRecoveryCoordinator(Recovery recovery,
                                                                             TimerSource& timers)
    : m_recovery(std::move(recovery))
    , m_timers(timers) {}

HostedConnectivityRecoveryCoordinator::~HostedConnectivityRecoveryCoordinator() {
    dispose();
}

void HostedConnectivityRecoveryCoordinator::cancelPending() {
    if (m_state->pending) {
        m_timers.cancel(*m_state->pending);
        m_state->pending.reset();
    }
}

void HostedConnectivityRecoveryCoordinator::update(int64_t generation, bool online) {
    if (m_state->disposed) {
        return;
    }
    // The stored value is empty until the first report, and an empty optional does not equal
    // false, so a first online report requests nothing.
    const std::optional<bool> previous = std::exchange(m_state->online, online);
    if (online) {
        if (previous == false) {
            request(generation);
        }
        return;
    }
    // Going offline drops the waiting timer and the queued generation, but a recovery already
    // under way is not interrupted.
    cancelPending();
    m_state->queued.reset();
}

void HostedConnectivityRecoveryCoordinator::request(int64_t generation) {
    if (m_state->disposed || m_state->online != true) {
        return;
    }
    if (m_state->running) {
        // Only the latest generation is kept: requests for 5, 6 and 7 during one run lead to a
        // single follow-up with 7.
        m_state->queued = generation;
        return;
    }
    // Cancelling the earlier timer restarts the 2 s wait, so a burst of requests ends in one run,
    // with the last generation.
    cancelPending();
    std::weak_ptr<State> weak = m_state;
    m_state->pending = m_timers.start(kDebounce, [this, weak, generation] {
        if (auto state = weak.lock()) {
            state->pending.reset();
            run(generation);
        }
    });
}

void HostedConnectivityRecoveryCoordinator::run(int64_t generation) {
    if (m_state->disposed || m_state->online != true) {
        return;
    }
    if (m_state->running) {
        m_state->queued = generation;
        return;
    }
    m_state->running = true;
    std::weak_ptr<State> weak = m_state;
    // The state and the callback are passed by value into a static coroutine, so it needs no live
    // coordinator while it is suspended.
    runRecovery(m_state, m_recovery, generation, [this, weak](int64_t next) {
        if (weak.lock()) {
            request(next);
        }
    });
}

QCoro::Task<void>
HostedConnectivityRecoveryCoordinator::runRecovery(std::shared_ptr<State> state, Recovery recovery,
                                                   int64_t generation,
                                                   std::function<void(int64_t)> again) {
    try {
        co_await recovery(generation);
    } catch (const std::exception& e) {
        logWarning(
            QStringLiteral("hosted connectivity recovery failed (%1)").arg(errorTypeName(e)));
    }
    state->running = false;
    // The slot is emptied before the follow-up, which goes through request and therefore waits the
    // 2 s again. The disposed check also keeps the callback from touching a destroyed coordinator,
    // as the destructor sets that flag.
    const std::optional<int64_t> queued = std::exchange(state->queued, std::nullopt);
    if (queued && !state->disposed && state->online == true) {
        again(*queued);
    }
}

void HostedConnectivityRecoveryCoordinator::dispose() {
    m_state->disposed = true;
    m_state->queued.reset();
    cancelPending();
}

HostedStartupLoadingGuard::HostedStartupLoadingGuard(
    std::function<bool()> hasUsableCache, std::function<QCoro::Task<void>()> release,
    std::function<QCoro::Task<void>(bool usableCache)> atLimit, TimerSource& timers)
    : m_hasUsableCache(std::move(hasUsableCache))
    , m_release(std::move(release))
    , m_atLimit(std::move(atLimit))
    , m_timers(timers) {}

HostedStartupLoadingGuard::~HostedStartupLoadingGuard() {
    if (m_state->pending) {
        m_timers.cancel(*m_state->pending);
    }
}

void HostedStartupLoadingGuard::arm() {
    if (m_state->pending) {
        m_timers.cancel(*m_state->pending);
    }
    std::weak_ptr<State> weak = m_state;
    // The callback captures copies instead of the guard itself. Arming again replaces the timer
    // but does not reset the released flag.
    m_state->pending = m_timers.start(kLimit, [weak, hasUsableCache = m_hasUsableCache,
                                               release = m_release, atLimit = m_atLimit] {
        if (auto state = weak.lock()) {
            state->pending.reset();
            releaseAtLimit(state, hasUsableCache, release, atLimit);
        }
    });
}

QCoro::Task<void> HostedStartupLoadingGuard::releaseAtLimit(
    std::shared_ptr<State> state, std::function<bool()> hasUsableCache,
    std::function<QCoro::Task<void>()> release, std::function<QCoro::Task<void>(bool)> atLimit) {
    std::exception_ptr failure;
    try {
        const bool usable = hasUsableCache();
        co_await atLimit(usable);
    } catch (...) {
        // A coroutine cannot await inside a catch handler, so the exception is kept until the
        // release has been awaited; a failing limit callback thus still releases the indicator.
        failure = std::current_exception();
    }
    co_await releaseOnce(state, release);
    if (failure) {
        try {
            std::rethrow_exception(failure);
        } catch (const std::exception& e) {
            // Nobody awaits the limit's run; its failure ends in the log.
            logWarning(
                QStringLiteral("hosted start-up loading limit failed (%1)").arg(errorTypeName(e)));
        }
    }
}

QCoro::Task<void>
HostedStartupLoadingGuard::releaseOnce(std::shared_ptr<State> state,
                                       std::function<QCoro::Task<void>()> release) {
    if (state->released) {
        co_return;
    }
    // Set before the await, so a second caller arriving while the release is suspended returns
    // without starting another.
    state->released = true;
    co_await release();
}

QCoro::Task<void> HostedStartupLoadingGuard::finish() {
    if (m_state->pending) {
        m_timers.cancel(*m_state->pending);
        m_state->pending.reset();
    }
    co_await releaseOnce(m_state, m_release);
}

} // namespace app
