#pragma once

#include "hosted/site/hosted_site_config.h"
#include "models/config.h"

#include <QCoroTask>
#include <QDateTime>
#include <QUrl>
#include <chrono>
#include <functional>
#include <map>
#include <memory>

namespace app {

class TimerSource;

// A synchronous broadcast: publish() calls, in subscription order, every listener present when it
// starts; a listener added meanwhile hears only later values.
template <class T>
class Broadcast {
public:
    using Listener = std::function<void(const T&)>;

    // Keeps the listener subscribed while the handle lives (or until cancel()).
    class Subscription {
    public:
        Subscription() = default;
        Subscription(std::weak_ptr<std::map<int, Listener>> listeners, int id)
            : m_listeners(std::move(listeners))
            , m_id(id) {}
        Subscription(Subscription&& other) noexcept { *this = std::move(other); }
        Subscription& operator=(Subscription&& other) noexcept {
            cancel();
            m_listeners = std::move(other.m_listeners);
            m_id = other.m_id;
            other.m_listeners.reset();
            return *this;
        }
        ~Subscription() { cancel(); }
        bool isActive() const { return !m_listeners.expired(); }
        void cancel() {
            if (auto listeners = m_listeners.lock()) {
                listeners->erase(m_id);
            }
            m_listeners.reset();
        }

    private:
        std::weak_ptr<std::map<int, Listener>> m_listeners;
        int m_id = 0;
    };

    [[nodiscard]] Subscription listen(Listener listener) {
        const int id = ++m_nextId;
        m_listeners->emplace(id, std::move(listener));
        return Subscription(m_listeners, id);
    }

    void publish(const T& value) {
        const auto listeners = m_listeners; // survives a listener that drops this broadcast
        const int last = m_nextId;
        for (int id = 1; id <= last; ++id) {
            const auto it = listeners->find(id);
            if (it != listeners->end()) {
                const Listener listener = it->second;
                listener(value);
            }
        }
    }

private:
    std::shared_ptr<std::map<int, Listener>> m_listeners =
        std::make_shared<std::map<int, Listener>>();
    int m_nextId = 0;
};

// The one holder of the current site settings and resolved configuration.
class HostedConfigRuntime {
public:
    explicit HostedConfigRuntime(HostedSiteConfig site = HostedSiteConfig());

    // Stores the site settings, then applies the resolved configuration made from them alone.
    void configure(const HostedSiteConfig& site);
    // Makes resolved current, announces it on changes() always, and on nodeVisibilityChanges()
    // when any of the three visibility flags changed.
    void apply(const HostedResolvedConfig& resolved);

    const HostedSiteConfig& site() const { return m_site; }
    const HostedResolvedConfig& current() const { return m_current; }
    const QString& siteName() const { return m_current.siteName(); }
    const QString& apiBaseUrl() const { return m_current.apiBaseUrl(); }
    const QStringList& trustedApiBaseUrls() const { return m_current.trustedApiBaseUrls(); }
    const QString& website() const { return m_current.website(); }
    const QString& logoUrl() const { return m_current.logoUrl(); }
    const QString& crispWebsiteId() const { return m_current.crispWebsiteId(); }
    bool remoteLoaded() const { return m_current.remoteLoaded(); }
    HostedNodeVisibility nodeVisibility() const { return m_current.nodeVisibility(); }
    bool isTrustedApiBaseUrl(const QString& url) const {
        return m_current.isTrustedApiBaseUrl(url);
    }

    Broadcast<HostedResolvedConfig>& changes() { return m_changes; }
    Broadcast<HostedNodeVisibility>& nodeVisibilityChanges() { return m_nodeVisibilityChanges; }

private:
    HostedSiteConfig m_site;
    HostedResolvedConfig m_current;
    Broadcast<HostedResolvedConfig> m_changes;
    Broadcast<HostedNodeVisibility> m_nodeVisibilityChanges;
};

// The process's one runtime, created on first use with all-default site settings.
HostedConfigRuntime& hostedConfig();

// The website when none better is known: the current configuration's.
QString hostedWebsiteFallbackUrl(const HostedConfigRuntime& runtime = hostedConfig());
// The website to open: the remote configuration's when one is loaded, else the given address
// when the URL rule accepts it, else the fallback.
QString resolveHostedWebsiteUrl(const std::optional<QString>& url,
                                const HostedConfigRuntime& runtime = hostedConfig());

// What opening the official website needs from the layers around it: a fresh discovery run
// (which never fails) and the platform's URL opener.
struct HostedWebsiteOpener {
    std::function<QCoro::Task<void>()> refreshDiscovery;
    std::function<bool(const QUrl&)> openUrl;
};
QCoro::Task<bool> openHostedOfficialWebsite(std::optional<QString> url, HostedWebsiteOpener opener,
                                            HostedConfigRuntime& runtime = hostedConfig());

// Light from 06:00 to 17:59, dark otherwise.
ThemeMode hostedThemeModeForLocalTime(const QDateTime& time);

inline constexpr std::chrono::milliseconds kHostedCoreStartupWait{3000};
// Waits at most 3 s for the core attachment; true when it finished in time. Its own failure is
// passed on; after the time limit it goes on in the background.
QCoro::Task<bool> waitForHostedCoreStartup(QCoro::Task<void> pending, TimerSource& timers);
QCoro::Task<bool> waitForHostedCoreStartup(QCoro::Task<void> pending);

} // namespace app
