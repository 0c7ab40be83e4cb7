/*
 * Connects and then proves that traffic passes through the selected node before it reports
 * success. Callers share one running attempt, which starts the runtime, confirms the node with the
 * core, probes the IP address through the active capture and compares the traffic counters. If the
 * start or the proof fails, whatever is running is stopped again and the callers get a
 * ConnectionVerificationException with a reason. The pending flag stays up until that rollback is
 * over.
 */
#include "common/async/future.h"
#include "common/base/errors.h"
#include "common/log/log.h"
#include "controller/action_support.h"
#include "controller/setup_action.h"
#include "core/core_controller.h"
#include "core/proxy/proxy_transition_barrier.h"
#include "hosted/transport/request.h"
#include "providers/app/flags.h"
#include "providers/app/network_detection.h"
#include "providers/app/runtime.h"
#include "providers/config/settings.h"
#include "providers/state/profile_state.h"
#include "providers/state/proxies_state.h"
#include "providers/state/selection_state.h"

namespace app {

QCoro::Task<void> SetupAction::connectAndVerify() {
    if (verifiedConnectTask) {
        // A copy is awaited because runVerifiedConnect empties the member before it completes the
        // task. Callers who join get the same outcome, errors included.
        const Completer<> running = *verifiedConnectTask;
        co_await running;
        co_return;
    }
    Completer<> done;
    // Set before the run starts, which may finish without ever waiting. Set afterwards, it would
    // leave a finished task in place, and later calls would return its old result instead of
    // connecting.
    verifiedConnectTask = done;
    runUnawaited(runVerifiedConnect(done, ++m_verifiedConnectSerial));
    co_await done;
}

QCoro::Task<void> SetupAction::runVerifiedConnect(Completer<> done, uint64_t serial) {
    std::weak_ptr<bool> alive = m_alive;
    std::exception_ptr failure;
    try {
        auto attempt = connectAndVerifyUnlocked();
        co_await std::move(attempt);
    } catch (...) {
        failure = std::current_exception();
    }
    // The slot is cleared before the task completes, so a caller who retries on waking starts a
    // new attempt. The serial keeps a late attempt from clearing a newer one's slot: 3 ending
    // while 4 runs leaves it alone.
    if (const auto live = alive.lock();
        live && *live && verifiedConnectTask && m_verifiedConnectSerial == serial) {
        verifiedConnectTask.reset();
    }
    // Done even when the action has ended, since the callers would otherwise wait for good.
    if (failure) {
        done.completeError(failure);
    } else {
        done.complete();
    }
}

QCoro::Task<void> SetupAction::connectAndVerifyUnlocked() {
    // A client that is already started is not verified again, and the pending flag is not touched.
    if (m_container.read(isStartProvider)) {
        co_return;
    }
    // This may switch TUN on or off, so it has to come before the wish is read.
    synchronizeHostedDesktopCaptureForMode();
    const bool tunRequested = m_container.read(patchClashConfigProvider).tun.enable;
    auto pending = m_container.notifier(connectionVerificationPendingProvider);
    pending->setState(true);
    std::exception_ptr failure;
    try {
        auto starting = updateStatus(true, false);
        co_await std::move(starting);
        // A start can come back without an error and still have nothing running; a missing run
        // time is therefore treated as a failure.
        if (!m_container.read(runTimeProvider)) {
            throw ConnectionVerificationException(startupFailureReason(tunRequested));
        }
        m_hooks.cancelPendingNetworkCheck();
        auto verifying = verifyConnectionCapture(tunRequested);
        co_await std::move(verifying);
    } catch (...) {
        // Kept for later because the rollback has to be awaited, and co_await is not allowed
        // inside a catch block.
        failure = std::current_exception();
    }
    if (!failure) {
        m_container.notifier(connectionVerificationPendingProvider)->setState(false);
        m_container.notifier(checkIpNumProvider)->add();
        co_return;
    }
    // A failed rollback is only logged, so the caller still hears why the connection itself
    // failed.
    if (hasActiveCapture()) {
        try {
            auto stopping = updateStatus(false, true);
            co_await std::move(stopping);
        } catch (...) {
            logError(QStringLiteral("[NETWORK] verified connection rollback failed: ") +
                     errorLogLines(std::current_exception()));
        }
    }
    try {
        // Rethrown to sort it by type: a verification error keeps its own reason, and anything
        // else is wrapped with a reason from startupFailureReason and the original error's text.
        std::rethrow_exception(failure);
    } catch (const ConnectionVerificationException&) {
    } catch (...) {
        failure = std::make_exception_ptr(ConnectionVerificationException(
            startupFailureReason(tunRequested), errorLogText(failure)));
    }
    // Lowered only after the rollback, so nobody sees the attempt as over while the runtime is
    // still stopping.
    m_container.notifier(connectionVerificationPendingProvider)->setState(false);
    std::rethrow_exception(failure);
}

// Either sign is enough, so a start that got only halfway is rolled back too.
bool SetupAction::hasActiveCapture() const {
    return m_container.read(runTimeProvider).has_value() || m_runtimeActive;
}

ConnectionFailureReason SetupAction::tunFailureReason() const {
    return m_tunAuthorizationFailed ? ConnectionFailureReason::tunHelperNeedsAdmin
                                    : ConnectionFailureReason::tunUnavailable;
}

// The most basic cause wins: with the core disconnected and TUN requested the answer is
// coreUnavailable, because the TUN failure would only be a consequence.
ConnectionFailureReason SetupAction::startupFailureReason(bool tunRequested) const {
    if (!m_container.read(initProvider) ||
        m_container.read(coreStatusProvider) != CoreStatus::connected) {
        return ConnectionFailureReason::coreUnavailable;
    }
    if (tunRequested) {
        return tunFailureReason();
    }
    if (m_container.read(networkSettingProvider).systemProxy) {
        return ConnectionFailureReason::systemProxyUnavailable;
    }
    return ConnectionFailureReason::listenerUnavailable;
}

// The order matters: the node is confirmed first, then the capture is established, then the
// counter is read, and only then is the probe sent. Each step throws its own reason, so a later
// one can rely on those before it.
QCoro::Task<void> SetupAction::verifyConnectionCapture(bool tunRequested) {
    const std::vector<Group> groups = m_container.read(groupsProvider);
    const std::optional<Profile> profile = m_container.read(currentProfileProvider);
    const QString currentName =
        profile && profile->currentGroupName ? *profile->currentGroupName : QString();
    const Group* group = getGroup(groups, currentName);
    // A profile without a current group, or with one that no longer exists, falls back to the
    // first group.
    if (!group && !groups.empty()) {
        group = &groups.front();
    }
    if (!group || group->all.empty()) {
        throw ConnectionVerificationException(ConnectionFailureReason::noNode);
    }
    const QString selected =
        m_container.read(selectedProxyNameProvider(group->name)).value_or(QString()).trimmed();
    // A saved name that has left the group counts as no node, as does an empty one.
    const bool member = std::any_of(group->all.begin(), group->all.end(),
                                    [&](const Proxy& proxy) { return proxy.name == selected; });
    if (selected.isEmpty() || !member) {
        throw ConnectionVerificationException(ConnectionFailureReason::noNode);
    }
    auto confirming = confirmSelectedProxy(group->name, group->type, selected);
    co_await std::move(confirming);
    logInfo(QStringLiteral("[NETWORK] skipping delay prerequisite; verifying device capture "
                           "through the selected proxy"));

    const bool realTun = m_container.read(realTunEnableProvider);
    // No falling back to the system proxy: if TUN was asked for and is not in effect, the attempt
    // fails even when the proxy is on.
    if (tunRequested && !realTun) {
        throw ConnectionVerificationException(tunFailureReason());
    }
    // TUN takes precedence, so with both on only TUN is verified and the proxy barrier is not
    // awaited.
    const bool systemProxyCapture =
        m_container.read(networkSettingProvider).systemProxy && !realTun;
    if (!realTun && !systemProxyCapture) {
        throw ConnectionVerificationException(ConnectionFailureReason::trafficUnavailable);
    }
    if (systemProxyCapture) {
        ProxyTransitionBarrier& barrier =
            m_options.barrier ? *m_options.barrier : proxyTransitionBarrier();
        if (!co_await barrier.waitForActive()) {
            throw ConnectionVerificationException(ConnectionFailureReason::systemProxyUnavailable);
        }
    }
    // Read before the probe, so that the probe's own bytes show up as an advance.
    auto reading = readTotalTraffic();
    const std::optional<Traffic> baseline = co_await std::move(reading);

    // Under the system proxy the probe is given the local mixed port. Under TUN it gets no port
    // and is told to bypass the app's proxy, so that it relies on the device's capture.
    const std::optional<int> proxyPort =
        systemProxyCapture
            ? std::optional<int>(int(m_container.read(patchClashConfigProvider).mixedPort))
            : std::nullopt;
    Result<IpInfo> result;
    try {
        // Throwing here sends a timeout into the same catch as a failed request, and both end as
        // nodeUnavailable.
        std::function<Result<IpInfo>()> timedOut = []() -> Result<IpInfo> {
            throw StateError(QStringLiteral("The device traffic probe did not finish in time"));
        };
        auto probing = withTimeout<Result<IpInfo>>(
            checkIpForConnection(realTun, proxyPort), [] {}, timedOut, kProbeLimit, m_timers);
        result = co_await std::move(probing);
    } catch (...) {
        const std::exception_ptr error = std::current_exception();
        logWarning(QStringLiteral("[NETWORK] device traffic probe failed error=") +
                   errorLogLines(error));
        throw ConnectionVerificationException(ConnectionFailureReason::nodeUnavailable,
                                              errorLogText(error));
    }
    // The probe can also fail without throwing; a success that carries no data is refused too,
    // which keeps the use of result.data below valid.
    if (!result.isSuccess() || !result.data) {
        throw ConnectionVerificationException(ConnectionFailureReason::nodeUnavailable,
                                              result.message);
    }
    auto probing = trafficProbeAdvanced(baseline);
    const bool advanced = co_await std::move(probing);
    // A counter that stands still is fatal only under TUN, where a probe that succeeded may have
    // gone around the tunnel. With the system proxy the probe was given the proxy's port, so a
    // warning is enough. An unread baseline lands here as well.
    if (!advanced) {
        if (realTun) {
            throw ConnectionVerificationException(ConnectionFailureReason::tunUnavailable);
        }
        logWarning(QStringLiteral("[NETWORK] traffic counter did not advance during "
                                  "verification; capture probe itself succeeded"));
    }
    logInfo(QStringLiteral("[NETWORK] device traffic probe succeeded ip=") + result.data->ip +
            QStringLiteral(" capture=") +
            (realTun ? QStringLiteral("tun") : QStringLiteral("system_proxy")));
}

QCoro::Task<void> SetupAction::confirmSelectedProxy(QString groupName, GroupType type,
                                                    QString proxyName) {
    // Only a Selector group takes a choice from outside; for other types there is nothing to send,
    // and the probe tests whatever node the core uses.
    if (type != GroupType::Selector) {
        logInfo(QStringLiteral("[NETWORK] current proxy is core-managed; selection confirmation "
                               "delegated to the core"));
        co_return;
    }
    std::exception_ptr failure;
    try {
        std::function<QString()> timedOut = []() -> QString {
            throw StateError(QStringLiteral("The core did not confirm the selection in time"));
        };
        auto changing = withTimeout<QString>(
            core().changeProxy({groupName, proxyName}), [] {}, timedOut, kConfirmLimit, m_timers);
        const QString answer = co_await std::move(changing);
        // An empty answer is the core's consent. Other text is thrown so that refusal, timeout and
        // transport error share one way out.
        if (!answer.isEmpty()) {
            throw StateError(answer);
        }
    } catch (...) {
        failure = std::current_exception();
    }
    if (failure) {
        logWarning(QStringLiteral("[NETWORK] unable to confirm selected proxy: ") +
                   errorLogLines(failure));
        throw ConnectionVerificationException(ConnectionFailureReason::nodeUnavailable,
                                              errorLogText(failure));
    }
    logInfo(QStringLiteral("[NETWORK] selected proxy confirmed for connection"));
}

QCoro::Task<Result<IpInfo>> SetupAction::checkIpForConnection(bool bypassAppProxy,
                                                              std::optional<int> proxyPort) {
    if (m_options.checkIp) {
        return m_options.checkIp(bypassAppProxy, proxyPort);
    }
    return request().checkIp(bypassAppProxy, std::nullopt, proxyPort);
}

// An error or a timeout becomes an empty result, so one missed reading does not end the
// verification; the callers decide what it means.
QCoro::Task<std::optional<Traffic>> SetupAction::readTotalTraffic() {
    try {
        std::function<Traffic()> timedOut = []() -> Traffic {
            throw StateError(QStringLiteral("The core did not report its traffic in time"));
        };
        auto reading = withTimeout<Traffic>(
            core().getTotalTraffic(false), [] {}, timedOut, kTrafficReadLimit, m_timers);
        co_return co_await std::move(reading);
    } catch (...) {
        logWarning(QStringLiteral("[NETWORK] unable to read traffic baseline: ") +
                   errorLogText(std::current_exception()));
    }
    co_return std::nullopt;
}

QCoro::Task<bool> SetupAction::trafficProbeAdvanced(std::optional<Traffic> baseline) {
    if (!baseline) {
        co_return false;
    }
    // Both directions are added up: 100 up and 400 down give 500. A reading of 500 is no advance,
    // one of 620 is.
    const double before = baseline->up + baseline->down;
    for (int read = 1; read <= kTrafficReads; ++read) {
        auto reading = readTotalTraffic();
        const std::optional<Traffic> now = co_await std::move(reading);
        if (now && now->up + now->down > before) {
            co_return true;
        }
        // A missed reading uses up one try. There is no pause after the last, so a failure is
        // reported without further delay.
        if (read < kTrafficReads) {
            auto pausing = sleepFor(kTrafficReadPause, m_timers);
            co_await std::move(pausing);
        }
    }
    co_return false;
}

void SetupAction::tryCheckIp() {
    const NetworkDetectionState state = m_container.read(networkDetectionProvider);
    // Asks for a check only when no address is known and none is being looked up, so a running
    // detection is not started over.
    if (!state.ipInfo && !state.isLoading) {
        m_container.notifier(checkIpNumProvider)->add();
    }
}

} // namespace app
