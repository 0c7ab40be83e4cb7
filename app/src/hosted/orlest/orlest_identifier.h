#pragma once

// The Orlest edition's site identification: the data-collection consent, the remembered codes,
// the lookup of a code in the service directory and the selected service, which then drives the
// whole hosted layer.

#include "common/async/async_mutex.h"
#include "hosted/discovery/oss_manifest.h"
#include "hosted/orlest/orlest_directory.h"
#include "hosted/site/hosted_site_config.h"

#include <QObject>
#include <QStringList>
#include <functional>
#include <memory>
#include <optional>

namespace app {

class HostedPreferences;
class HostedValueStorage;

enum class OrlestIdentifierStatus { idle, loading, ready, error };

// True when the brand configuration is loaded and its id is "orlest".
bool isOrlestBrand();

// A profile as the hosted layer's site settings and resolved configuration.
HostedSiteConfig orlestSiteConfig(const OrlestServiceProfile& profile, const AppConfig& config);
HostedResolvedConfig orlestResolvedConfig(const OrlestServiceProfile& profile,
                                          const AppConfig& config);

// The secret-store copy of the selected service, written for the edition's other tools; the
// client writes and deletes it and never reads it back.
class SecureOrlestIdentifierCacheStore {
public:
    static constexpr const char* kEntry = "orlest.identifier.cache.v1";
    explicit SecureOrlestIdentifierCacheStore(std::shared_ptr<HostedValueStorage> storage = {});
    QCoro::Task<void> write(QString text);
    QCoro::Task<void> clear();

private:
    std::shared_ptr<HostedValueStorage> m_storage;
};

class OrlestIdentifierController : public QObject {
    Q_OBJECT
public:
    static constexpr qsizetype kMaxCachedProfileBytes = 65'536;
    static constexpr int kMaxRecentCodes = 5;

    // The stores default to the process-wide preferences and the platform secret store.
    explicit OrlestIdentifierController(
        std::shared_ptr<HostedPreferences> preferences = {},
        std::shared_ptr<SecureOrlestIdentifierCacheStore> cacheStore = {},
        std::function<int64_t()> nowMillis = {});
    ~OrlestIdentifierController() override;

    // Keeps the brand configuration and makes the directory client (the given one in tests).
    void configure(const AppConfig& config, std::shared_ptr<OrlestDirectoryClient> client = {});

    QCoro::Task<std::optional<OrlestServiceProfile>> initialize();
    // Never fails: a failure becomes the error status with its message.
    QCoro::Task<std::optional<OrlestServiceProfile>> resolve(QString code);
    QCoro::Task<void> resetSelection();
    QCoro::Task<void> acceptConsent();
    QCoro::Task<void> revokeConsent();
    // The selected service's own object-storage manifest; none without one.
    QCoro::Task<std::optional<HostedOssManifest>> fetchServiceManifest();

    OrlestIdentifierStatus status() const { return m_status; }
    const std::optional<OrlestServiceProfile>& profile() const { return m_profile; }
    const std::optional<QString>& activeCode() const { return m_activeCode; }
    const std::optional<QString>& errorMessage() const { return m_errorMessage; }
    bool hasConsent() const { return m_hasConsent; }
    const QStringList& recentCodes() const { return m_recentCodes; }
    bool isInitialized() const { return m_initialized; }

signals:
    void changed();

private:
    struct Lookup;
    QCoro::Task<std::optional<OrlestServiceProfile>> runLookup(QString code, int64_t generation,
                                                               std::shared_ptr<Lookup> lookup);
    QCoro::Task<std::optional<OrlestServiceProfile>> lookupTask(QString code, int64_t generation);
    std::optional<OrlestServiceProfile> fail(const QString& message);
    QString cachedProfileText(const OrlestServiceProfile& profile, const QString& code) const;

    std::shared_ptr<HostedPreferences> m_preferences;
    std::shared_ptr<SecureOrlestIdentifierCacheStore> m_cacheStore;
    std::function<int64_t()> m_nowMillis;
    std::optional<AppConfig> m_config;
    std::shared_ptr<OrlestDirectoryClient> m_client;

    OrlestIdentifierStatus m_status = OrlestIdentifierStatus::idle;
    std::optional<OrlestServiceProfile> m_profile;
    std::optional<QString> m_activeCode;
    std::optional<QString> m_errorMessage;
    bool m_hasConsent = false;
    QStringList m_recentCodes;
    bool m_initialized = false;
    int64_t m_generation = 0;
    AsyncMutex m_lock;
    std::shared_ptr<Lookup> m_inFlight;
};

// The process-wide controller.
OrlestIdentifierController& orlestIdentifierController();

} // namespace app
