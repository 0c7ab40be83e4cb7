/*
 * Keeps the user's chosen service: a typed code is looked up in the directory, and the profile
 * found is held, stored and turned into site configuration. initialize() restores consent and the
 * last code, resolve() starts or joins a lookup, and lookupTask() fetches and commits it. Nothing
 * is looked up without consent, and configure() must run before resolve() can succeed. A
 * generation counter makes an overtaken or reset lookup drop its result, while m_lock keeps the
 * stored changes of commits, resets and revocations from interleaving.
 */
#include "hosted/orlest/orlest_identifier.h"

#include "common/async/completer.h"
#include "common/async/copy_of.h"
#include "common/base/datetime.h"
#include "common/base/errors.h"
#include "common/log/log.h"
#include "config/config_manager.h"
#include "core/user_error_message.h"
#include "hosted/discovery/api_discovery.h"
#include "hosted/session/hosted_credential_stores.h"
#include "hosted/site/hosted_preferences.h"
#include "l10n/l10n.h"

namespace app {

namespace {

// An empty input gives an empty JSON array, not null.
Json orlestUrlList(const QStringList& urls) {
    Json list = Json::array();
    for (const QString& url : urls) {
        list.push_back(toStd(url));
    }
    return list;
}

} // namespace

// Answers false until the configuration is loaded, since the loaded check runs first.
bool isOrlestBrand() {
    return configManager().isLoaded() && configManager().config().brand.id == u"orlest";
}

// Joins two sources: names, addresses and chat id come from the service's profile, while the
// encryption and gateway settings come from the brand's configuration. Discovery is on exactly
// when the profile has object-storage URLs.
HostedSiteConfig orlestSiteConfig(const OrlestServiceProfile& profile, const AppConfig& config) {
    HostedSiteConfig::Values values;
    values.siteName = profile.displayName;
    // The first origin is the fallback API. QList::value gives an empty string for an empty list,
    // where indexing would be out of range.
    values.fallbackApi = profile.apiDomains.value(0);
    values.website = profile.website;
    values.logoUrl = profile.logoUrl;
    values.oss = profile.oss;
    values.crispWebsiteId = profile.crispWebsiteId;
    values.ossDiscoveryEnabled = !profile.oss.isEmpty();
    values.legalPromptsEnabled = false;
    values.enabled = true;
    values.zovikEncryptionRequired = config.security.zovikEncryptionRequired;
    values.zovikKeyId = config.security.zovikKeyId;
    values.gatewaySiteKey = config.security.siteKey;
    values.gatewayClockSkewSeconds = config.security.clockSkewSeconds;
    return HostedSiteConfig(values);
}

// Lays the profile over its own site configuration. The first API origin becomes the base URL and
// the whole list is passed along too.
HostedResolvedConfig orlestResolvedConfig(const OrlestServiceProfile& profile,
                                          const AppConfig& config) {
    HostedResolvedConfig::Overrides overrides;
    overrides.apiBaseUrl = profile.apiDomains.value(0);
    overrides.trustedApiBaseUrls = profile.apiDomains;
    overrides.website = profile.website;
    overrides.logoUrl = profile.logoUrl;
    overrides.crispWebsiteId = profile.crispWebsiteId;
    overrides.remoteLoaded = true;
    // Only an explicit false hides something: a service that sets just show_fallback to false
    // still has the other two shown.
    overrides.showSsNodes = profile.showSsNodes.value_or(true);
    overrides.showAutoSelect = profile.showAutoSelect.value_or(true);
    overrides.showFallback = profile.showFallback.value_or(true);
    return HostedResolvedConfig::fromSiteConfig(orlestSiteConfig(profile, config), overrides);
}

SecureOrlestIdentifierCacheStore::SecureOrlestIdentifierCacheStore(
    std::shared_ptr<HostedValueStorage> storage)
    : m_storage(std::move(storage)) {}

// Storage is created on first use. The text is taken by value because the coroutine may suspend
// after the caller's string is gone.
QCoro::Task<void> SecureOrlestIdentifierCacheStore::write(QString text) {
    if (!m_storage) {
        m_storage = createHostedValueStorage();
    }
    co_await m_storage->write(QString::fromLatin1(kEntry), std::move(text));
}

QCoro::Task<void> SecureOrlestIdentifierCacheStore::clear() {
    // Clearing may come before any write in this run, so it too must be able to create the
    // storage.
    if (!m_storage) {
        m_storage = createHostedValueStorage();
    }
    co_await m_storage->remove(QString::fromLatin1(kEntry));
}

// One running lookup. Code and generation decide whether a later resolve() may join it; `result`
// is copied by each waiter, and runLookup() completes it once for them all.
struct OrlestIdentifierController::Lookup {
    QString code;
    int64_t generation = 0;
    Completer<std::optional<OrlestServiceProfile>> result;
};

// Null arguments select the real preferences, cache and clock. The clock is in milliseconds:
// 1,500,000 microseconds read as 1,500.
OrlestIdentifierController::OrlestIdentifierController(
    std::shared_ptr<HostedPreferences> preferences,
    std::shared_ptr<SecureOrlestIdentifierCacheStore> cacheStore,
    std::function<int64_t()> nowMillis)
    : m_preferences(preferences ? std::move(preferences) : std::make_shared<HostedPreferences>())
    , m_cacheStore(cacheStore ? std::move(cacheStore)
                              : std::make_shared<SecureOrlestIdentifierCacheStore>())
    , m_nowMillis(nowMillis ? std::move(nowMillis) : [] { return nowMicros() / 1000; }) {}

OrlestIdentifierController::~OrlestIdentifierController() = default;

// Sets what resolve() needs. A lookup already running goes on with the client it started with.
void OrlestIdentifierController::configure(const AppConfig& config,
                                           std::shared_ptr<OrlestDirectoryClient> client) {
    m_config = config;
    m_client = client ? std::move(client) : std::make_shared<OrlestDirectoryClient>(config);
}

// Returns nullopt so that callers can report and return in one statement. m_profile is left alone,
// so a failed lookup does not drop an earlier selection.
std::optional<OrlestServiceProfile> OrlestIdentifierController::fail(const QString& message) {
    m_status = OrlestIdentifierStatus::error;
    m_errorMessage = message;
    emit changed();
    return std::nullopt;
}

// Loads the stored state and, given consent and a code, looks that code up again in the directory.
// Once it has finished, further calls return the current profile without reading storage.
QCoro::Task<std::optional<OrlestServiceProfile>> OrlestIdentifierController::initialize() {
    if (m_initialized) {
        co_return copyOf(m_profile);
    }
    QString code;
    try {
        m_hasConsent = co_await m_preferences->getOrlestConsent();
        m_recentCodes = co_await m_preferences->getOrlestRecentCodes();
        // No entry at all is a first start: the newest recent code is tried. An empty entry is a
        // selection the user reset, which must not come back by itself.
        if (co_await m_preferences->hasOrlestActiveCodeState()) {
            code = (co_await m_preferences->getOrlestActiveCode()).value_or(QString());
        } else {
            code = m_recentCodes.value(0);
        }
    } catch (...) {
        // Set on failure as well, so later calls return the current profile instead of reading
        // again; the first caller still gets the exception.
        m_initialized = true;
        emit changed();
        throw;
    }
    std::optional<OrlestServiceProfile> profile;
    // Tested here although resolve() tests too: there a missing consent or code would set the
    // error status, which a plain first start should not show.
    if (m_hasConsent && !code.isEmpty()) {
        profile = co_await resolve(normalizeOrlestCode(code));
    }
    m_initialized = true;
    emit changed();
    co_return profile;
}

QCoro::Task<std::optional<OrlestServiceProfile>> OrlestIdentifierController::resolve(QString code) {
    if (!m_hasConsent) {
        co_return fail(currentAppLocalizations().hostedOrlestConsentRequired());
    }
    code = normalizeOrlestCode(code);
    if (code.isEmpty()) {
        co_return fail(currentAppLocalizations().hostedOrlestCodeRequired());
    }
    if (!m_config || !m_client) {
        co_return fail(currentAppLocalizations().hostedOrlestNotConfigured());
    }
    // Codes are compared after normalising, so " Demo " joins a running lookup of "demo". The
    // generation must match as well, because a lookup from before a reset will discard its result.
    if (m_inFlight && m_inFlight->generation == m_generation && m_inFlight->code == code) {
        Completer<std::optional<OrlestServiceProfile>> shared = m_inFlight->result;
        co_return co_await shared;
    }
    if (m_inFlight) {
        // Another code is being looked up, or the same one from before a reset. Raising the
        // generation makes that older lookup stale, so the latest request wins whichever answer
        // arrives first.
        ++m_generation;
    }
    auto lookup = std::make_shared<Lookup>();
    lookup->code = code;
    lookup->generation = m_generation;
    // Must be set before runLookup(), which starts at once and may even finish before it returns;
    // it clears m_inFlight itself.
    m_inFlight = lookup;
    Completer<std::optional<OrlestServiceProfile>> result = lookup->result;
    runLookup(code, m_generation, lookup);
    co_return co_await result;
}

QCoro::Task<std::optional<OrlestServiceProfile>>
OrlestIdentifierController::runLookup(QString code, int64_t generation,
                                      std::shared_ptr<Lookup> lookup) {
    std::optional<OrlestServiceProfile> profile = co_await lookupTask(code, generation);
    // A newer lookup may have taken the slot, and clearing that one would stop callers from
    // joining it. The slot is freed before completing, so a waiter that calls resolve() again
    // starts afresh.
    if (m_inFlight == lookup) {
        m_inFlight.reset();
    }
    lookup->result.complete(profile);
    co_return profile;
}

QCoro::Task<std::optional<OrlestServiceProfile>>
OrlestIdentifierController::lookupTask(QString code, int64_t generation) {
    // Holds the client for the whole fetch, since configure() may replace m_client while this
    // coroutine is suspended.
    const std::shared_ptr<OrlestDirectoryClient> client = m_client;
    // Evaluated anew at each call: a reset or a newer lookup changes the generation, a revocation
    // also the consent.
    auto stale = [this, generation] { return generation != m_generation || !m_hasConsent; };
    m_status = OrlestIdentifierStatus::loading;
    m_errorMessage.reset();
    emit changed();
    QString failure;
    try {
        const OrlestDirectory directory = co_await client->fetch();
        const std::optional<OrlestServiceProfile> found = directory.profileFor(code);
        if (!found) {
            throw FormatError(currentAppLocalizations().hostedOrlestUnknownCode());
        }
        // Returns the present selection without touching the status, which now belongs to whoever
        // made this lookup stale.
        if (stale()) {
            co_return copyOf(m_profile);
        }
        bool committed = false;
        // Takes over the result under m_lock. The fields change before the first suspension, so
        // readers never see a new profile with an old code; storage follows.
        auto commit = [&]() -> QCoro::Task<void> {
            // Checked again: a reset may have run while the lock was awaited.
            if (stale()) {
                co_return;
            }
            committed = true;
            m_profile = found;
            m_activeCode = code;
            m_status = OrlestIdentifierStatus::ready;
            // Newest first, without repeats, up to the limit: recent codes a, b, c and a lookup of
            // c give c, a, b.
            QStringList recent{code};
            for (const QString& previous : std::as_const(m_recentCodes)) {
                if (!recent.contains(previous) && recent.size() < kMaxRecentCodes) {
                    recent.append(previous);
                }
            }
            m_recentCodes = recent;
            const bool codesStored = co_await m_preferences->setOrlestRecentCodes(recent);
            const bool activeStored = co_await m_preferences->setOrlestActiveCode(code);
            const QString cached = cachedProfileText(*found, code);
            if (cached.toUtf8().size() <= kMaxCachedProfileBytes) {
                // The cache is a convenience: if it cannot be written this is logged and the
                // selection stands.
                try {
                    co_await m_cacheStore->write(cached);
                } catch (const std::exception& error) {
                    logWarning(QStringLiteral("[ORLEST] identifier cache not written: ") +
                               QString::fromUtf8(error.what()));
                }
            }
            // Raised only after both codes were tried, and turned into the error status by the
            // handler below.
            if (!codesStored || !activeStored) {
                throw StateError(QStringLiteral("The identification codes could not be stored."));
            }
        };
        // The coroutine body reaches its captures through the closure, so `commit` is a named
        // local that lives until this await ends.
        co_await m_lock.synchronized(commit);
        if (!committed) {
            co_return copyOf(m_profile);
        }
        emit changed();
        co_return found;
    } catch (const FormatError& error) {
        failure = userFacingErrorMessage(error.message(),
                                         currentAppLocalizations().hostedOrlestUnavailable());
    } catch (const std::exception& error) {
        failure =
            userFacingErrorMessage(error, currentAppLocalizations().hostedOrlestUnavailable());
    }
    // An overtaken lookup must not put its error over the state of a newer one. revokeConsent()
    // raises the generation too, so this test covers it.
    if (generation != m_generation) {
        co_return copyOf(m_profile);
    }
    co_return fail(failure);
}

// Needs m_config, which resolve() has checked before any lookup starts.
QString OrlestIdentifierController::cachedProfileText(const OrlestServiceProfile& profile,
                                                      const QString& code) const {
    QStringList source;
    for (const QString& url : m_config->services.oss) {
        if (auto normal = normalizeHostedHttpsUrl(url)) {
            source.append(*normal);
        }
    }
    Json visibility = Json::object();
    const std::pair<const char*, std::optional<bool>> switches[] = {
        {"show_ss_nodes", profile.showSsNodes},
        {"show_auto_select", profile.showAutoSelect},
        {"show_fallback", profile.showFallback}};
    for (const auto& [name, value] : switches) {
        // Unset switches are left out, which keeps "not stated" distinct from false.
        if (value) {
            visibility[name] = *value;
        }
    }
    // Uses the key names that readOrlestService() reads, so the record's service part has the
    // directory's own form.
    Json service = Json::object();
    service["display_name"] = toStd(profile.displayName);
    service["user_agent_product"] = toStd(profile.userAgentProduct);
    service["logo_url"] = toStd(profile.logoUrl);
    service["api_domains"] = orlestUrlList(profile.apiDomains);
    service["oss"] = orlestUrlList(profile.oss);
    service["website"] = toStd(profile.website);
    service["crisp_website_id"] = toStd(profile.crispWebsiteId);
    service["panel_type"] = toStd(profile.panelType);
    service["node_visibility"] = std::move(visibility);
    Json record = Json::object();
    record["version"] = 1;
    record["brand_id"] = toStd(m_config->brand.id);
    record["source"] = orlestUrlList(source);
    record["code"] = toStd(code);
    record["service_id"] = toStd(profile.serviceId);
    record["cached_at"] = m_nowMillis();
    record["service"] = std::move(service);
    return toQ(dumpJson(record));
}

QCoro::Task<void> OrlestIdentifierController::resetSelection() {
    // Raised before anything is awaited, so a running lookup is stale from here on. Consent and
    // recent codes are kept.
    ++m_generation;
    m_profile.reset();
    m_activeCode.reset();
    m_errorMessage.reset();
    m_status = OrlestIdentifierStatus::idle;
    auto clear = [this]() -> QCoro::Task<void> {
        co_await m_preferences->setOrlestActiveCode(std::nullopt);
    };
    // A commit already holding the lock finishes its writes first, so the cleared active code is
    // what remains stored.
    co_await m_lock.synchronized(clear);
    emit changed();
}

QCoro::Task<void> OrlestIdentifierController::acceptConsent() {
    // Set before the write, so resolve() is allowed at once. No lookup is started here.
    m_hasConsent = true;
    co_await m_preferences->setOrlestConsent(true);
    emit changed();
}

// Goes further than resetSelection(): consent, recent codes and the cached profile are removed
// too. Memory is cleared before waiting for the lock, so no new lookup can pass resolve()
// meanwhile.
QCoro::Task<void> OrlestIdentifierController::revokeConsent() {
    ++m_generation;
    m_hasConsent = false;
    m_profile.reset();
    m_activeCode.reset();
    m_recentCodes.clear();
    m_status = OrlestIdentifierStatus::idle;
    auto clear = [this]() -> QCoro::Task<void> {
        // Consent goes first: once that is stored, initialize() looks nothing up at the next
        // start, even if a later step fails.
        co_await m_preferences->setOrlestConsent(false);
        co_await m_preferences->setOrlestActiveCode(std::nullopt);
        co_await m_preferences->setOrlestRecentCodes({});
        try {
            co_await m_cacheStore->clear();
        } catch (const std::exception& error) {
            logWarning(QStringLiteral("[ORLEST] identifier cache not cleared: ") +
                       QString::fromUtf8(error.what()));
        }
    };
    co_await m_lock.synchronized(clear);
    emit changed();
}

// nullopt stands for nothing to fetch: no configuration, no selection, or a service without
// object-storage URLs.
QCoro::Task<std::optional<HostedOssManifest>> OrlestIdentifierController::fetchServiceManifest() {
    if (!m_config || !m_profile || !m_activeCode || m_activeCode->isEmpty()) {
        co_return std::nullopt;
    }
    // Built before the await, so a reset during the download does not disturb the request.
    const HostedSiteConfig site = orlestSiteConfig(*m_profile, *m_config);
    if (!site.ossDiscoveryEnabled || site.oss.isEmpty()) {
        co_return std::nullopt;
    }
    HostedApiDiscoveryOptions options;
    options.config = site;
    options.ipPoolPublicKey = m_config->services.ipPool.publicKey;
    HostedApiDiscovery discovery(std::move(options));
    co_return co_await discovery.fetchManifest();
}

// Starts with the default stores and no configuration; configure() must follow before a code can
// be resolved.
OrlestIdentifierController& orlestIdentifierController() {
    // Lives until the process ends: screens and the application controller hold it by reference.
    static auto* controller = new OrlestIdentifierController();
    return *controller;
}

} // namespace app
