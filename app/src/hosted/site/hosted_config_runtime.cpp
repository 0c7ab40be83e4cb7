/*
 * Holds the configuration in force, tells listeners when it changes, and answers start-up and
 * website questions from it. New settings enter through configure or apply, which store first and
 * publish afterwards. The website functions read the runtime they are given, so a refresh that
 * applies a new configuration changes the address they pick. The start-up wait is separate: it
 * races a task against a timer through one shared Completer.
 */
#include "hosted/site/hosted_config_runtime.h"

#include "common/async/completer.h"
#include "common/async/timer_source.h"

namespace app {

HostedConfigRuntime::HostedConfigRuntime(HostedSiteConfig site)
    : m_site(std::move(site))
    , m_current(HostedResolvedConfig::fromSiteConfig(m_site)) {}

void HostedConfigRuntime::configure(const HostedSiteConfig& site) {
    // Stored before apply publishes, so a listener that reads site() already sees the new
    // settings.
    m_site = site;
    apply(HostedResolvedConfig::fromSiteConfig(site));
}

void HostedConfigRuntime::apply(const HostedResolvedConfig& resolved) {
    // Taken before m_current is overwritten, as the comparison below needs the old flags.
    const HostedNodeVisibility before = m_current.nodeVisibility();
    m_current = resolved;
    m_changes.publish(resolved);
    if (resolved.nodeVisibility() != before) {
        m_nodeVisibilityChanges.publish(resolved.nodeVisibility());
    }
}

HostedConfigRuntime& hostedConfig() {
    static HostedConfigRuntime runtime;
    return runtime;
}

QString hostedWebsiteFallbackUrl(const HostedConfigRuntime& runtime) {
    return runtime.website();
}

QString resolveHostedWebsiteUrl(const std::optional<QString>& url,
                                const HostedConfigRuntime& runtime) {
    if (runtime.remoteLoaded()) {
        return runtime.website();
    }
    if (auto normalized = normalizeHostedHttpsUrl(url.value_or(QString()))) {
        return *normalized;
    }
    return hostedWebsiteFallbackUrl(runtime);
}

QCoro::Task<bool> openHostedOfficialWebsite(std::optional<QString> url, HostedWebsiteOpener opener,
                                            HostedConfigRuntime& runtime) {
    if (runtime.site().enabled && opener.refreshDiscovery) {
        co_await opener.refreshDiscovery();
    }
    // Resolved only after the refresh, which may have put a remote configuration in place whose
    // website then wins over the given url.
    const QString target = resolveHostedWebsiteUrl(url, runtime);
    co_return opener.openUrl(QUrl(target));
}

ThemeMode hostedThemeModeForLocalTime(const QDateTime& time) {
    const int hour = time.time().hour();
    return hour >= 6 && hour <= 17 ? ThemeMode::light : ThemeMode::dark;
}

namespace {
QCoro::Task<void> forwardStartup(QCoro::Task<void> pending, Completer<bool> outcome) {
    try {
        co_await pending;
        if (!outcome.isCompleted()) {
            outcome.complete(true);
        }
    } catch (...) {
        // After the timer has completed the outcome, a late failure ends here and reaches nobody.
        if (!outcome.isCompleted()) {
            outcome.completeError(std::current_exception());
        }
    }
}
} // namespace

QCoro::Task<bool> waitForHostedCoreStartup(QCoro::Task<void> pending, TimerSource& timers) {
    Completer<bool> outcome;
    const auto timer = timers.start(kHostedCoreStartupWait, [outcome]() mutable {
        if (!outcome.isCompleted()) {
            outcome.complete(false);
        }
    });
    // Not awaited, so the timer can win; the copy of outcome shares its state with the one awaited
    // below.
    forwardStartup(std::move(pending), outcome);
    try {
        const bool finished = co_await outcome;
        timers.cancel(timer);
        co_return finished;
    } catch (...) {
        timers.cancel(timer);
        throw;
    }
}

QCoro::Task<bool> waitForHostedCoreStartup(QCoro::Task<void> pending) {
    return waitForHostedCoreStartup(std::move(pending), systemTimerSource());
}

} // namespace app
