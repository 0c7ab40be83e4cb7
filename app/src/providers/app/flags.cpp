/*
 * Defines the providers for small pieces of application state and the longer notifier methods.
 * UpdatingKeys keeps the running keys in one set and reports changes by part, which
 * isUpdatingProvider narrows to a single key. Loading takes its time and timers from
 * clockProvider: start() notes the time, and stop() switches the indicator off or sets a timer for
 * what is left of its minimum.
 */
#include "providers/app/flags.h"

#include "common/base/datetime.h"

namespace app {

const Provider<ProviderClock> clockProvider("clockProvider", [](Ref&) {
    return ProviderClock{&systemTimerSource(), nowMicros};
});

const NotifierProvider<Init> initProvider("initProvider");
const NotifierProvider<BackBlock> backBlockProvider("backBlockProvider");
const NotifierProvider<CurrentPageLabel> currentPageLabelProvider("currentPageLabelProvider");
const NotifierProvider<SortNum> sortNumProvider("sortNumProvider");
const NotifierProvider<CheckIpNum> checkIpNumProvider("checkIpNumProvider");
const NotifierProvider<SystemBrightness> systemBrightnessProvider("systemBrightnessProvider");
// Kept alive: read without a watcher, an auto-dispose switch would read false while TUN is on,
// and the next live update would switch TUN off in the core.
const NotifierProvider<RealTunEnable> realTunEnableProvider("realTunEnableProvider");
const NotifierProvider<SystemUiOverlayStyleState>
    systemUiOverlayStyleStateProvider("systemUiOverlayStyleStateProvider");
const NotifierProvider<HostedNodeSyncPending>
    hostedNodeSyncPendingProvider("hostedNodeSyncPendingProvider");
const NotifierProvider<ConnectionVerificationPending>
    connectionVerificationPendingProvider("connectionVerificationPendingProvider");
const NotifierProvider<CurrentSSID> currentSSIDProvider("currentSSIDProvider");
const NotifierProvider<BatteryOptimizationDisable>
    batteryOptimizationDisableProvider("batteryOptimizationDisableProvider");
const NotifierProvider<LocationPermissions>
    locationPermissionsProvider("locationPermissionsProvider");

const NotifierFamily<Loading, LoadingTag> loadingProvider("loadingProvider");
// The trailing true lets the state go once nothing watches it; the providers above leave it out
// and keep theirs.
const NotifierFamily<QueryText, QueryTag> queryProvider("queryProvider", true);
const NotifierFamily<Items, QString> itemsProvider("itemsProvider", true);
const NotifierFamily<Item, QString> itemProvider("itemProvider", true);
const NotifierProvider<UpdatingKeys> updatingKeysProvider("updatingKeysProvider", true);
const ProviderFamily<bool, QString> isUpdatingProvider(
    "isUpdatingProvider",
    [](Ref& ref, const QString& key) {
        // Two keys can hash to the same part, so the selector still tests the key itself.
        return ref.selectPart(updatingKeysProvider, updatingPart(key),
                              [key](const QSet<QString>& keys) { return keys.contains(key); });
    },
    true);

size_t updatingPart(const QString& key) {
    return size_t(qHash(key));
}

void UpdatingKeys::set(const QString& key, bool updating) {
    modify(
        [&](QSet<QString>& keys) {
            // The lambda returns whether the set changed. Runs are not counted: one false removes
            // the key, however often true was set.
            if (!updating) {
                return keys.remove(key);
            }
            if (keys.contains(key)) {
                return false;
            }
            keys.insert(key);
            return true;
        },
        {updatingPart(key)});
}

// Destroying m_alive, the one strong reference, expires the weak pointers that waiting timers
// hold.
Loading::~Loading() = default;

void Loading::setUp(Ref& ref) {
    m_clock = ref.read(clockProvider);
}

void Loading::start() {
    // A stop still waiting belongs to the previous run. Started at 0 and stopped at 300 ms, a new
    // start at 500 ms cancels the switch-off due at 1000 ms, and the minimum counts from 500.
    if (m_stopTimer) {
        m_clock.timers->cancel(*std::exchange(m_stopTimer, std::nullopt));
    }
    m_startMicros = m_clock.nowMicros();
    setState(true);
}

void Loading::stop() {
    if (m_startMicros) {
        // Whole milliseconds, rounded down: the indicator never goes off early.
        const int64_t elapsed = (m_clock.nowMicros() - *m_startMicros) / 1000;
        // Stopped after 300.9 ms, elapsed is 300 and the timer runs 700 ms, so the indicator goes
        // off at 1000.9 ms. From 1000 on, or without a start, it goes off at once.
        if (elapsed < kMinimumOnMillis) {
            const int64_t startedAt = *m_startMicros;
            m_stopTimer =
                m_clock.timers->start(std::chrono::milliseconds(kMinimumOnMillis - elapsed),
                                      [this, startedAt, alive = std::weak_ptr<bool>(m_alive)] {
                                          // A start() since then owns the indicator now.
                                          if (!alive.expired() && m_startMicros == startedAt) {
                                              setState(false);
                                          }
                                      });
            return;
        }
    }
    setState(false);
}

} // namespace app
