/*
 * Looks up the public address and publishes it as a loading, found or failed state. startCheck()
 * debounces into check(), which opens a session through newSession(), waits for the system proxy
 * if needed, asks the IpChecker and writes the result. After each wait check() first tests that
 * the notifier still lives, then that its session is current. A newer check, a cancellation or
 * disposal ends the session.
 */
#include "providers/app/network_detection.h"

#include "common/async/future.h"
#include "common/log/log.h"
#include "hosted/transport/request.h"
#include "models/enum/enums.h"
#include "providers/app/flags.h"
#include "providers/config/settings.h"
#include "providers/state/proxies_state.h"

namespace app {

const Provider<IpChecker> ipCheckerProvider("ipCheckerProvider", [](Ref&) {
    return IpChecker{
        [](HostedCancelToken token) { return request().checkIp(false, std::move(token)); }};
});

const NotifierProvider<NetworkDetection> networkDetectionProvider("networkDetectionProvider");

NetworkDetection::NetworkDetection() = default;

NetworkDetection::~NetworkDetection() {
    *m_alive = false;
    // The flag above is cleared first, so a check that resumes because of the cancel finds the
    // notifier gone and touches no member.
    if (m_token) {
        m_token->cancel();
    }
    cancelTimeoutDisplay();
}

void NetworkDetection::setUp(Ref& ref) {
    m_clock = ref.read(clockProvider);
    // A repeated setUp() keeps the debouncer, and with it a check already scheduled.
    if (!m_debouncer) {
        m_debouncer = std::make_unique<Debouncer>(*m_clock.timers);
    }
}

NetworkDetectionState NetworkDetection::build(Ref& ref) {
    ref.onDispose([this] { newSession(std::nullopt); });
    return NetworkDetectionState{true, std::nullopt};
}

void NetworkDetection::startCheck() {
    // Calls at 0, 100 and 250 ms give one check at 550 ms.
    m_debouncer->call(
        enumName(FunctionTag::checkIp), [this] { runUnawaited(check()); }, kDebounce);
}

void NetworkDetection::cancelPendingCheck() {
    m_debouncer->cancel(enumName(FunctionTag::checkIp));
    newSession(std::nullopt);
    if (mounted()) {
        setState(NetworkDetectionState{false, std::nullopt});
    }
    logInfo(QStringLiteral("[NETWORK] checkIp cancelled by lifecycle transition"));
}

int64_t NetworkDetection::newSession(std::optional<HostedCancelToken> next) {
    cancelTimeoutDisplay();
    // Number and token change before the old token is cancelled, so an older check that resumes
    // from the cancel already fails isCurrent().
    ++m_session;
    std::optional<HostedCancelToken> previous = std::exchange(m_token, std::move(next));
    if (previous) {
        previous->cancel();
    }
    return m_session;
}

bool NetworkDetection::isCurrent(int64_t session, const HostedCancelToken& token) const {
    return mounted() && m_session == session && m_token && m_token->sameAs(token);
}

QCoro::Task<void> NetworkDetection::check() {
    ProviderContainer& container = this->container();
    if (!container.read(initProvider)) {
        co_return;
    }
    const bool running = container.read(isStartProvider);
    // m_previousRunning is empty before the first check, and empty does not equal false, so that
    // check is not skipped. After running it holds true, so the first check once stopped looks the
    // address up again.
    if (!running && m_previousRunning == false && state().ipInfo) {
        co_return; // the direct address is already known
    }
    const HostedCancelToken token;
    const int64_t session = newSession(token);
    logInfo(QStringLiteral("checkIp start"));
    setState(NetworkDetectionState{true, std::nullopt});
    m_previousRunning = running;

    // This copy lives in the coroutine's frame. After a wait it must be read before isCurrent(),
    // which uses members of a notifier that may be gone.
    const std::shared_ptr<bool> alive = m_alive;
    if (running && container.read(networkSettingProvider).systemProxy) {
        auto settle = sleepFor(kProxySettleDelay, *m_clock.timers);
        co_await std::move(settle);
        if (!*alive || !isCurrent(session, token)) {
            co_return;
        }
        logInfo(QStringLiteral("[NETWORK] checkIp proxy settle delay completed"));
    }
    auto lookup = container.read(ipCheckerProvider).check(token);
    const Result<IpInfo> result = co_await std::move(lookup);
    if (!*alive) {
        co_return;
    }
    logInfo(QStringLiteral("checkIp res: ") + result.debugText());
    if (!isCurrent(session, token)) {
        co_return; // a newer check or a cancellation owns the state
    }
    if (result.data) {
        setState(NetworkDetectionState{false, result.data});
    } else {
        // The state stays at loading until the timer ends it 2 s later, unless a new session
        // cancels the timer first.
        startTimeoutDisplay(session);
    }
}

void NetworkDetection::startTimeoutDisplay(int64_t session) {
    cancelTimeoutDisplay();
    m_timeoutTimer = m_clock.timers->start(kTimeoutDisplay, [this, session] {
        // The timer has fired, so its id is cleared and cancelTimeoutDisplay() finds nothing to
        // cancel.
        m_timeoutTimer.reset();
        if (!mounted() || m_session != session || state().ipInfo) {
            return;
        }
        setState(NetworkDetectionState{false, std::nullopt});
    });
}

void NetworkDetection::cancelTimeoutDisplay() {
    if (m_timeoutTimer) {
        m_clock.timers->cancel(*std::exchange(m_timeoutTimer, std::nullopt));
    }
}

} // namespace app
