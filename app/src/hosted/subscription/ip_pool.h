#pragma once

// The signed IP pool: alternative public addresses for the servers of the hosted subscription,
// published as an Ed25519-signed manifest. The service fetches it directly, verifies it against
// the brand's public key, keeps the newest good copy in memory and in a cache file, and hands it
// out; a copy that fails any check is never used.

#include "common/async/completer.h"
#include "config/brand_config.h"
#include "hosted/site/hosted_site_config.h"

#include <QByteArray>
#include <QCoroTask>
#include <QString>
#include <QUrl>
#include <chrono>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <utility>
#include <vector>

namespace app {

inline constexpr qint64 kHostedIpPoolMaximumBytes = 524'288;

// The public-address rule: no private, loopback, link-local, shared, documentation, benchmark or
// multicast IPv4 range; IPv6 only inside 2000::/3 and outside the documentation ranges.
bool isPublicHostedIpAddress(const QString& address);

// A server name as manifests and the rewrite match it: trimmed, lower-cased, one trailing "."
// removed; none when that is empty, longer than 253 characters or holds white space.
std::optional<QString> normalizeHostedIpPoolMatchServer(const QString& text);

struct HostedIpPoolConfig {
    QString url;
    QString publicKey; // base64url without padding, 32 bytes decoded
    QString keyId;
    std::chrono::seconds staleGrace{21600};
    std::chrono::seconds clockSkew{300};

    static HostedIpPoolConfig fromBrandIpPool(const BrandIpPool& pool);
    static HostedIpPoolConfig fromAppConfig(const AppConfig& config);
    std::optional<QUrl> manifestUri() const;
    bool isEnabled() const;
};

enum class HostedIpPoolCarrierGroup { defaultGroup, telecom, unicom, mobile };
HostedIpPoolCarrierGroup parseHostedIpPoolCarrierGroup(const QString& value);

struct HostedIpPoolCandidate {
    QString ip;
    int port = 0;
    int64_t priority = 0;
    int family = 4;
    bool operator==(const HostedIpPoolCandidate&) const = default;
};

struct HostedIpPoolNode {
    std::vector<HostedIpPoolCandidate> candidates; // in candidate order, no repeated ip and port
    bool operator==(const HostedIpPoolNode&) const = default;
};

struct HostedIpPoolManifest {
    int64_t version = 0;
    int64_t generatedAt = 0; // seconds since the epoch, UTC
    int64_t expiresAt = 0;
    // Normalised server name to node, in the manifest's order.
    std::vector<std::pair<QString, HostedIpPoolNode>> nodes;

    const HostedIpPoolNode* node(const QString& key) const;
    bool isCurrentAt(int64_t seconds) const { return seconds < expiresAt; }
    bool isUsableAt(int64_t seconds, std::chrono::seconds staleGrace) const {
        return seconds < expiresAt + staleGrace.count();
    }
    bool operator==(const HostedIpPoolManifest&) const = default;
};
using HostedIpPoolManifestPtr = std::shared_ptr<const HostedIpPoolManifest>;

// Priority, then family, then address text, then port, all ascending.
std::vector<HostedIpPoolCandidate>
orderHostedIpPoolCandidates(std::vector<HostedIpPoolCandidate> candidates);

// The manifest inside a payload; FormatError with the fixed messages otherwise.
HostedIpPoolManifest parseHostedIpPoolManifest(const QByteArray& payload);
// Checks an envelope's metadata and Ed25519 signature, then parses its payload.
HostedIpPoolManifest verifyHostedIpPoolEnvelope(const QString& text, const QString& publicKey,
                                                const QString& keyId);
// Unpadded base64url only ("Expected unpadded base64url." otherwise).
QByteArray decodeHostedBase64UrlNoPadding(const QString& text);

// Where the last verified envelope text is kept.
class HostedIpPoolCache {
public:
    virtual ~HostedIpPoolCache() = default;
    virtual QCoro::Task<std::optional<QString>> read() = 0;
    virtual QCoro::Task<void> write(QString text) = 0;
};

// "hosted_ip_pool_manifest.json" in the data directory, replaced atomically.
class FileHostedIpPoolCache final : public HostedIpPoolCache {
public:
    // The file's path; the data directory's by default.
    explicit FileHostedIpPoolCache(std::function<QCoro::Task<QString>()> path = {});
    QCoro::Task<std::optional<QString>> read() override;
    QCoro::Task<void> write(QString text) override;

private:
    std::function<QCoro::Task<QString>()> m_path;
};

class HostedIpPoolService {
public:
    using Fetcher = std::function<QCoro::Task<QString>(QUrl url)>;
    struct Dependencies {
        HostedIpPoolConfig brand;
        // The resolved hosted configuration in force; hostedConfig()'s when empty.
        std::function<HostedResolvedConfig()> runtime;
        std::shared_ptr<HostedIpPoolCache> cache;
        Fetcher fetcher;                    // the direct HTTPS fetch when empty
        std::function<int64_t()> nowMicros; // the system clock when empty
    };

    explicit HostedIpPoolService(Dependencies dependencies);

    // The manifest to use, or none; never fails. Concurrent callers share one load, and a
    // refresh asked for during a plain load runs right after it.
    QCoro::Task<HostedIpPoolManifestPtr> loadManifest(bool refresh = false);
    bool isEnabled() const { return effectiveConfig().isEnabled(); }
    bool needsRefresh() const;
    // Whether the pool is switched on now: the remote configuration's flag once one is loaded.
    bool runtimeEnabled() const;
    // The settings in force: the URL of the remote configuration once one is loaded, the public
    // key and key id of the brand always.
    HostedIpPoolConfig effectiveConfig() const;
    const HostedIpPoolManifestPtr& current() const { return m_current; }

    static constexpr std::chrono::seconds kFreshFor{300};

private:
    struct Verified {
        QString text;
        HostedIpPoolManifestPtr manifest;
    };
    QCoro::Task<HostedIpPoolManifestPtr> loadOnce(bool refresh);
    QCoro::Task<void> runLoad(bool refresh, Completer<HostedIpPoolManifestPtr> slot, int id);
    QCoro::Task<void> runChainedRefresh(Completer<HostedIpPoolManifestPtr> pending,
                                        Completer<HostedIpPoolManifestPtr> slot, int id);
    QCoro::Task<std::optional<Verified>> loadCached(int64_t nowSeconds);
    QCoro::Task<std::optional<Verified>> loadRemote(int64_t nowMicros, bool refresh);
    bool hasAcceptableTime(const HostedIpPoolManifest& manifest, int64_t nowSeconds) const;
    HostedResolvedConfig resolved() const;
    int64_t nowMicros() const;

    Dependencies m_deps;
    std::optional<Completer<HostedIpPoolManifestPtr>> m_loadInFlight;
    bool m_loadIsRefresh = false;
    int m_loadId = 0;
    int m_refreshId = 0;
    std::optional<Completer<HostedIpPoolManifestPtr>> m_refreshInFlight;
    HostedIpPoolManifestPtr m_current;
    std::optional<int64_t> m_lastFetchMicros;
};

// The process-wide service, made at first use from the loaded brand configuration.
HostedIpPoolService& hostedIpPoolService();
bool isHostedIpPoolEnabled();

// The direct fetch of an envelope: GET with the client user agent, 8 s to connect, 12 s for the
// head and for each chunk, at most 512 KiB, strict UTF-8.
QCoro::Task<QString> fetchHostedIpPoolEnvelopeDirect(QUrl url);

} // namespace app
