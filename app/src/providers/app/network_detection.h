#pragma once

// The public address and country under which the client reaches the internet: through the
// proxy while it runs, directly otherwise. Checks are debounced and numbered in sessions, so the
// late answer of an older check never overwrites a newer state.

#include "common/async/debouncer.h"
#include "hosted/transport/hosted_http.h"
#include "models/runtime.h"
#include "models/state.h"
#include "providers/app/clock.h"
#include "providers/provider.h"

#include <QCoroTask>
#include <functional>
#include <memory>
#include <optional>

namespace app {

// The address lookup a check asks: request().checkIp with the check's token; tests point it at
// loopback lookup servers.
struct IpChecker {
    std::function<QCoro::Task<Result<IpInfo>>(HostedCancelToken)> check;
    bool operator==(const IpChecker&) const { return true; }
};
extern const Provider<IpChecker> ipCheckerProvider;

class NetworkDetection final : public Notifier<NetworkDetectionState> {
public:
    static constexpr std::chrono::milliseconds kDebounce{300};
    // The system proxy takes a moment to apply before a check through it means anything.
    static constexpr std::chrono::milliseconds kProxySettleDelay{1500};
    // A failed check keeps its loading look this long before "Timeout" shows.
    static constexpr std::chrono::milliseconds kTimeoutDisplay{2000};

    NetworkDetection();
    ~NetworkDetection() override;

    // One check 300 ms after the last call.
    void startCheck();
    // Drops a scheduled check and ends the running one: not loading, no address.
    void cancelPendingCheck();

protected:
    void setUp(Ref& ref) override;
    NetworkDetectionState build(Ref& ref) override;

private:
    QCoro::Task<void> check();
    // Ends the current session (its token cancelled) and, with next, starts the one it holds.
    int64_t newSession(std::optional<HostedCancelToken> next);
    bool isCurrent(int64_t session, const HostedCancelToken& token) const;
    void startTimeoutDisplay(int64_t session);
    void cancelTimeoutDisplay();

    ProviderClock m_clock;
    std::unique_ptr<Debouncer> m_debouncer;
    std::optional<bool> m_previousRunning;
    std::optional<HostedCancelToken> m_token;
    std::optional<TimerSource::TimerId> m_timeoutTimer;
    int64_t m_session = 0;
    // Cleared when the notifier goes, for the checks still waiting.
    std::shared_ptr<bool> m_alive = std::make_shared<bool>(true);
};

extern const NotifierProvider<NetworkDetection> networkDetectionProvider;

} // namespace app
