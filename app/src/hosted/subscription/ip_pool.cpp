/*
 * Fetches a signed list of alternative server addresses, verifies it and decides which copy is in
 * force. An envelope goes from the fetcher or the cache through verifyHostedIpPoolEnvelope, which
 * checks the signature over the decoded payload before parsing it, and then through time checks.
 * The service keeps the accepted manifest in m_current, and loadOnce weighs fetched, cached and
 * current copies by version. loadManifest puts concurrent callers on shared completers, so a load
 * in flight is joined rather than repeated. The cache holds envelope text, not a parsed result,
 * and is verified again on each read.
 */
#include "hosted/subscription/ip_pool.h"

#include "common/base/base64url.h"
#include "common/base/constant.h"
#include "common/base/datetime.h"
#include "common/base/errors.h"
#include "common/data/json.h"
#include "common/log/log.h"
#include "common/storage/app_path.h"
#include "common/storage/file_ext.h"
#include "config/config_manager.h"
#include "hosted/site/hosted_config_runtime.h"
#include "hosted/subscription/subscription_validation.h"
#include "hosted/transport/hosted_http.h"
#include "hosted/transport/one_shot_connect_proxy.h"

#include <QFile>
#include <QFileInfo>
#include <QHostAddress>
#include <QRegularExpression>
#include <QUrlQuery>
#include <algorithm>
#include <sodium.h>

namespace app {

namespace {

// A hundred million days either side of the epoch, 8,640,000,000,000 seconds. The bound also keeps
// sums such as expiresAt plus the grace period far from int64 overflow.
constexpr int64_t kIpPoolClockRangeSeconds = int64_t(100'000'000) * 86'400;
constexpr char kIpPoolCacheFile[] = "hosted_ip_pool_manifest.json";

bool ipPoolSodiumReady() {
    // The static runs sodium_init once, at first use. It returns 1 when the library was already
    // initialised, so only a negative result is a failure.
    static const bool ready = sodium_init() >= 0;
    return ready;
}

bool inIpv4Range(quint32 address, quint32 base, int bits) {
    // Shifting a 32-bit value by 32 is undefined, so a prefix of 0 bits gets its mask separately.
    // For 10 bits the mask is 0xFFC00000.
    const quint32 mask = bits == 0 ? 0 : ~quint32(0) << (32 - bits);
    return (address & mask) == (base & mask);
}

// A missing key and a value of another type both give none: "443" or 443.0 is not read as 443.
// Comparing the result directly, as with the schema number, therefore fails for an absent field
// too.
std::optional<int64_t> ipPoolInteger(const Json& object, const char* key) {
    const auto it = object.find(key);
    if (it == object.end()) {
        return std::nullopt;
    }
    if (it->is_number_integer()) {
        return it->get<int64_t>();
    }
    if (it->is_number_unsigned()) {
        const uint64_t value = it->get<uint64_t>();
        if (value > uint64_t(INT64_MAX)) {
            return std::nullopt;
        }
        return int64_t(value);
    }
    return std::nullopt;
}

bool ipPoolTimeInRange(int64_t seconds) {
    return seconds >= -kIpPoolClockRangeSeconds && seconds <= kIpPoolClockRangeSeconds;
}

// A candidate, or none when it breaks a rule; FormatError when its health time lies outside the
// clock's range (which makes the whole manifest invalid).
std::optional<HostedIpPoolCandidate> parseIpPoolCandidate(const Json& value) {
    if (!value.is_object()) {
        return std::nullopt;
    }
    const auto ip = value.find("ip");
    const auto port = ipPoolInteger(value, "port");
    const auto priority = ipPoolInteger(value, "priority");
    const auto family = ipPoolInteger(value, "family");
    const auto healthyAt = ipPoolInteger(value, "healthy_at");
    // Tested before the completeness check below, so a health time out of range rejects the
    // manifest even when the candidate's other fields are missing. The time itself is not kept.
    if (healthyAt && !ipPoolTimeInRange(*healthyAt)) {
        throw FormatError("Invalid IP pool manifest fields.");
    }
    if (ip == value.end() || !ip->is_string() || !port || !priority || !family || !healthyAt) {
        return std::nullopt;
    }
    const auto group = value.find("group");
    // An absent or null group is accepted. A group that is not a string drops the candidate, but
    // an unknown name does not.
    if (group != value.end() && !group->is_null()) {
        if (!group->is_string()) {
            return std::nullopt;
        }
        parseHostedIpPoolCarrierGroup(toQ(group->get<std::string>())); // read, without effect
    }
    const QString address = toQ(ip->get<std::string>()).trimmed();
    QHostAddress parsed;
    if (!parsed.setAddress(address) || !isPublicHostedIpAddress(address)) {
        return std::nullopt;
    }
    const bool v4 = parsed.protocol() == QAbstractSocket::IPv4Protocol;
    // The declared family must match the parsed address: an IPv4 address marked as family 6 gives
    // false against true and is dropped. The port and family are tested as 64-bit values, so the
    // casts to int below lose nothing.
    if (*port < 1 || *port > 65535 || (*family != 4 && *family != 6) || (*family == 4) != v4) {
        return std::nullopt;
    }
    return HostedIpPoolCandidate{address, int(*port), *priority, int(*family)};
}

} // namespace

bool isPublicHostedIpAddress(const QString& text) {
    QHostAddress address;
    if (!address.setAddress(text.trimmed())) {
        return false;
    }
    if (address.protocol() == QAbstractSocket::IPv4Protocol) {
        const quint32 v4 = address.toIPv4Address();
        const quint32 first = v4 >> 24;
        // The first octet alone settles these blocks; the table below holds the ranges that need a
        // longer prefix.
        if (first == 0 || first == 10 || first == 127 || first >= 224) {
            return false;
        }
        static const std::pair<quint32, int> refused[] = {
            {0x64400000, 10}, {0xA9FE0000, 16}, {0xAC100000, 12}, {0xC0000000, 24},
            {0xC0000200, 24}, {0xC0586300, 24}, {0xC0A80000, 16}, {0xC6120000, 15},
            {0xC6336400, 24}, {0xCB007100, 24}};
        return std::none_of(std::begin(refused), std::end(refused), [v4](const auto& range) {
            return inIpv4Range(v4, range.first, range.second);
        });
    }
    if (address.protocol() == QAbstractSocket::IPv6Protocol) {
        const Q_IPV6ADDR v6 = address.toIPv6Address();
        // The mask keeps the top three bits, so first bytes 0x20 to 0x3F pass. Loopback,
        // link-local and IPv4-mapped addresses all fail here.
        if ((v6[0] & 0xE0) != 0x20) {
            return false;
        }
        if (v6[0] == 0x20 && v6[1] == 0x01 && v6[2] == 0x0d && v6[3] == 0xb8) {
            return false;
        }
        if (v6[0] == 0x20 && v6[1] == 0x01 && v6[2] == 0x00 && v6[3] == 0x02 && v6[4] == 0 &&
            v6[5] == 0) {
            return false;
        }
        return true;
    }
    return false;
}

std::optional<QString> normalizeHostedIpPoolMatchServer(const QString& text) {
    QString value = text.trimmed().toLower();
    // One dot goes at most, so "a.." becomes "a." and a lone "." ends up empty and is refused. The
    // length is measured afterwards, so a name of 253 characters may still carry a trailing dot.
    if (value.endsWith(QLatin1Char('.'))) {
        value.chop(1);
    }
    static const QRegularExpression space(QStringLiteral("\\s"));
    if (value.isEmpty() || value.size() > 253 || value.contains(space)) {
        return std::nullopt;
    }
    return value;
}

// The grace period and clock skew are not taken from the brand; they keep their defaults of 6
// hours and 5 minutes.
HostedIpPoolConfig HostedIpPoolConfig::fromBrandIpPool(const BrandIpPool& pool) {
    HostedIpPoolConfig config;
    config.url = pool.url;
    config.publicKey = pool.publicKey;
    config.keyId = pool.keyId;
    return config;
}

HostedIpPoolConfig HostedIpPoolConfig::fromAppConfig(const AppConfig& config) {
    return fromBrandIpPool(config.services.ipPool);
}

std::optional<QUrl> HostedIpPoolConfig::manifestUri() const {
    const auto normalized = normalizeHostedHttpsUrl(url);
    if (!normalized) {
        return std::nullopt;
    }
    return QUrl(*normalized);
}

bool HostedIpPoolConfig::isEnabled() const {
    // White space alone counts as empty. Without a key or key id no manifest could be verified, so
    // the pool is then treated as off.
    return !url.trimmed().isEmpty() && !publicKey.trimmed().isEmpty() &&
           !keyId.trimmed().isEmpty() && manifestUri().has_value();
}

// The match is exact and case-sensitive, so "Telecom" gives defaultGroup. An unknown value is not
// an error.
HostedIpPoolCarrierGroup parseHostedIpPoolCarrierGroup(const QString& value) {
    if (value == QLatin1String("telecom")) {
        return HostedIpPoolCarrierGroup::telecom;
    }
    if (value == QLatin1String("unicom")) {
        return HostedIpPoolCarrierGroup::unicom;
    }
    if (value == QLatin1String("mobile")) {
        return HostedIpPoolCarrierGroup::mobile;
    }
    return HostedIpPoolCarrierGroup::defaultGroup;
}

// The comparison is exact, so pass a key already put through normalizeHostedIpPoolMatchServer. The
// pointer leads into this manifest and must not outlive it.
const HostedIpPoolNode* HostedIpPoolManifest::node(const QString& key) const {
    for (const auto& [name, node] : nodes) {
        if (name == key) {
            return &node;
        }
    }
    return nullptr;
}

std::vector<HostedIpPoolCandidate>
orderHostedIpPoolCandidates(std::vector<HostedIpPoolCandidate> candidates) {
    // Priority outranks family: priority 1 with family 6 comes before priority 2 with family 4.
    // Addresses compare as text, so one starting with "100." sorts before one starting with "9.".
    std::stable_sort(candidates.begin(), candidates.end(), [](const auto& a, const auto& b) {
        if (a.priority != b.priority) {
            return a.priority < b.priority;
        }
        if (a.family != b.family) {
            return a.family < b.family;
        }
        if (a.ip != b.ip) {
            return a.ip < b.ip; // code unit order
        }
        return a.port < b.port;
    });
    return candidates;
}

// The signature is not checked here; verifyHostedIpPoolEnvelope does that first. A fault in the
// top fields or in a node discards the whole manifest, while a bad candidate is merely skipped,
// health times apart. A node can therefore end up with no candidates.
HostedIpPoolManifest parseHostedIpPoolManifest(const QByteArray& payload) {
    const auto text = decodeStrictUtf8(payload);
    Json root;
    try {
        if (!text) {
            // This text never leaves the function: the catch below gives bad UTF-8 and bad JSON
            // the same message.
            throw FormatError("utf8");
        }
        root = parseJson(payload);
    } catch (const std::exception&) {
        throw FormatError("Invalid IP pool manifest schema.");
    }
    if (!root.is_object() || ipPoolInteger(root, "schema") != 1) {
        throw FormatError("Invalid IP pool manifest schema.");
    }
    const auto version = ipPoolInteger(root, "version");
    const auto generatedAt = ipPoolInteger(root, "generated_at");
    const auto expiresAt = ipPoolInteger(root, "expires_at");
    const auto nodes = root.find("nodes");
    // Version 0 is allowed, a negative one is not. That expiry lies after generation is not tested
    // here but in hasAcceptableTime.
    if (!version || *version < 0 || !generatedAt || !expiresAt || nodes == root.end() ||
        !nodes->is_object() || nodes->size() > 1000) {
        throw FormatError("Invalid IP pool manifest fields.");
    }
    if (!ipPoolTimeInRange(*generatedAt) || !ipPoolTimeInRange(*expiresAt)) {
        throw FormatError("Invalid IP pool manifest fields.");
    }
    HostedIpPoolManifest manifest;
    manifest.version = *version;
    manifest.generatedAt = *generatedAt;
    manifest.expiresAt = *expiresAt;
    for (const auto& [name, value] : nodes->items()) {
        const auto key = normalizeHostedIpPoolMatchServer(toQ(name));
        if (!key || !value.is_object()) {
            throw FormatError("Invalid IP pool node.");
        }
        const auto nodeId = value.find("node_id");
        const auto candidates = value.find("candidates");
        // The id is checked but not stored. The limit of 128 counts UTF-16 units of the untrimmed
        // text.
        const bool nodeIdValid = nodeId != value.end() && nodeId->is_string() &&
                                 !toQ(nodeId->get<std::string>()).trimmed().isEmpty() &&
                                 toQ(nodeId->get<std::string>()).size() <= 128;
        if (!nodeIdValid || candidates == value.end() || !candidates->is_array() ||
            candidates->size() > 32) {
            throw FormatError("Invalid IP pool node fields.");
        }
        std::vector<HostedIpPoolCandidate> kept;
        for (const Json& item : *candidates) {
            const auto candidate = parseIpPoolCandidate(item);
            if (!candidate) {
                continue;
            }
            // The first of a repeated address and port wins whatever its priority, because sorting
            // comes later: with priorities 5 and then 1 for the same pair, the 5 stays.
            const bool repeated = std::any_of(kept.begin(), kept.end(), [&](const auto& other) {
                return other.ip == candidate->ip && other.port == candidate->port;
            });
            if (!repeated) {
                kept.push_back(*candidate);
            }
        }
        HostedIpPoolNode node{orderHostedIpPoolCandidates(std::move(kept))};
        // Two names can normalise to one key, such as "A.example." and "a.example". The later node
        // replaces the earlier one whole, without merging candidates, and the entry keeps its
        // place.
        const auto existing = std::find_if(manifest.nodes.begin(), manifest.nodes.end(),
                                           [&](const auto& entry) { return entry.first == *key; });
        if (existing != manifest.nodes.end()) {
            existing->second = std::move(node);
        } else {
            manifest.nodes.emplace_back(*key, std::move(node));
        }
    }
    return manifest;
}

QByteArray decodeHostedBase64UrlNoPadding(const QString& text) {
    if (auto decoded = decodeBase64UrlStrict(QStringView(text))) {
        return std::move(*decoded);
    }
    throw FormatError("Expected unpadded base64url.");
}

HostedIpPoolManifest verifyHostedIpPoolEnvelope(const QString& text, const QString& publicKey,
                                                const QString& keyId) {
    Json envelope;
    try {
        envelope = parseJson(text.toUtf8());
    } catch (const std::exception&) {
        throw FormatError("Invalid IP pool envelope metadata.");
    }
    // For a root that is not an object both iterators are just end(). The condition below tests
    // is_object first, so they are not dereferenced in that case.
    const auto algorithm = envelope.is_object() ? envelope.find("algorithm") : envelope.end();
    const auto envelopeKey = envelope.is_object() ? envelope.find("key_id") : envelope.end();
    // The envelope names its algorithm and key id, but both must equal what is expected here, so
    // it cannot choose how it is verified.
    if (!envelope.is_object() || ipPoolInteger(envelope, "schema") != 1 ||
        algorithm == envelope.end() || !algorithm->is_string() ||
        algorithm->get<std::string>() != "Ed25519" || envelopeKey == envelope.end() ||
        !envelopeKey->is_string() || toQ(envelopeKey->get<std::string>()) != keyId) {
        throw FormatError("Invalid IP pool envelope metadata.");
    }
    const auto payloadText = envelope.find("payload");
    const auto signatureText = envelope.find("signature");
    if (payloadText == envelope.end() || !payloadText->is_string() ||
        signatureText == envelope.end() || !signatureText->is_string()) {
        throw FormatError("Invalid IP pool envelope content.");
    }
    const QByteArray payload = decodeHostedBase64UrlNoPadding(toQ(payloadText->get<std::string>()));
    const QByteArray signature =
        decodeHostedBase64UrlNoPadding(toQ(signatureText->get<std::string>()));
    const QByteArray key = decodeHostedBase64UrlNoPadding(publicKey.trimmed());
    // libsodium reads a fixed 32 bytes of key and 64 of signature through bare pointers, so a
    // shorter array would be read past its end.
    if (key.size() != crypto_sign_PUBLICKEYBYTES || signature.size() != crypto_sign_BYTES) {
        throw FormatError("Invalid Ed25519 key or signature length.");
    }
    // Zero means the signature matches. It covers the decoded payload bytes, the same ones that
    // are parsed next; the metadata outside the payload is not covered by it.
    if (!ipPoolSodiumReady() ||
        crypto_sign_verify_detached(reinterpret_cast<const unsigned char*>(signature.constData()),
                                    reinterpret_cast<const unsigned char*>(payload.constData()),
                                    payload.size(),
                                    reinterpret_cast<const unsigned char*>(key.constData())) != 0) {
        throw FormatError("Invalid IP pool signature.");
    }
    return parseHostedIpPoolManifest(payload);
}

// ---- cache file

FileHostedIpPoolCache::FileHostedIpPoolCache(std::function<QCoro::Task<QString>()> path)
    : m_path(std::move(path)) {
    if (!m_path) {
        // Finding the directory needs an await, which a constructor cannot do, so the path is
        // looked up at each read and write.
        m_path = []() -> QCoro::Task<QString> {
            const QString home = co_await appPath().homeDirPath();
            co_return home + QLatin1Char('/') + QLatin1String(kIpPoolCacheFile);
        };
    }
}

// Failures count as an empty cache: a standard exception, no bytes or text that is not UTF-8 all
// give none.
QCoro::Task<std::optional<QString>> FileHostedIpPoolCache::read() {
    try {
        const QString path = co_await m_path();
        const auto bytes = FileExt::readSmallBlocking(path, kHostedIpPoolMaximumBytes);
        if (!bytes) {
            co_return std::nullopt;
        }
        co_return decodeStrictUtf8(*bytes);
    } catch (const std::exception&) {
        co_return std::nullopt;
    }
}

QCoro::Task<void> FileHostedIpPoolCache::write(QString text) {
    // The limit counts UTF-8 bytes, not characters. A longer text is dropped silently and the old
    // file stays, whereas an error while writing reaches the caller.
    if (text.toUtf8().size() > kHostedIpPoolMaximumBytes) {
        co_return;
    }
    const QString path = co_await m_path();
    co_await FileExt::atomicWriteAsString(path, text);
}

// ---- service

HostedIpPoolService::HostedIpPoolService(Dependencies dependencies)
    : m_deps(std::move(dependencies)) {
    // Cache and fetcher are filled in here, so later code calls them without a test. An empty
    // runtime or nowMicros stays empty and is tested at each use.
    if (!m_deps.cache) {
        m_deps.cache = std::make_shared<FileHostedIpPoolCache>();
    }
    if (!m_deps.fetcher) {
        m_deps.fetcher = fetchHostedIpPoolEnvelopeDirect;
    }
}

HostedResolvedConfig HostedIpPoolService::resolved() const {
    return m_deps.runtime ? m_deps.runtime() : hostedConfig().current();
}

int64_t HostedIpPoolService::nowMicros() const {
    return m_deps.nowMicros ? m_deps.nowMicros() : app::nowMicros();
}

HostedIpPoolConfig HostedIpPoolService::effectiveConfig() const {
    const HostedResolvedConfig current = resolved();
    if (!current.remoteLoaded()) {
        return m_deps.brand;
    }
    // The key that vouches for the pool is the build's: a remote configuration may move the
    // manifest, never replace the key it must be signed with.
    HostedIpPoolConfig config = m_deps.brand;
    // The remote URL is taken even when blank. isEnabled then gives false instead of falling back
    // to the brand's URL.
    config.url = current.ipPool().url;
    return config;
}

bool HostedIpPoolService::runtimeEnabled() const {
    const HostedResolvedConfig current = resolved();
    // Once a remote configuration is loaded, both of its flags must be on and the settings
    // complete; before that, completeness alone decides. loadManifest looks only at isEnabled, so
    // a caller that wants the flags to count must ask here.
    if (current.remoteLoaded()) {
        return current.ipPoolEnabled() && current.ipPool().enabled() && isEnabled();
    }
    return isEnabled();
}

bool HostedIpPoolService::needsRefresh() const {
    // Only a successful fetch sets m_lastFetchMicros, so after a failure the next plain load tries
    // the network again. At 299 seconds the copy is still fresh, at exactly 300 it is not.
    return !m_lastFetchMicros ||
           nowMicros() - *m_lastFetchMicros >=
               std::chrono::duration_cast<std::chrono::microseconds>(kFreshFor).count();
}

// The current manifest is returned as a copy: QCoro's co_return moves from a named member.
QCoro::Task<HostedIpPoolManifestPtr> HostedIpPoolService::loadManifest(bool refresh) {
    if (!isEnabled()) {
        co_return HostedIpPoolManifestPtr();
    }
    // A waiting refresh is joined by plain callers too. The completer is copied because
    // runChainedRefresh resets the member while this coroutine is suspended; the copies share one
    // result.
    if (m_refreshInFlight) {
        Completer<HostedIpPoolManifestPtr> pending = *m_refreshInFlight;
        co_return co_await pending;
    }
    if (!m_loadInFlight) {
        if (!refresh && !needsRefresh() && m_current) {
            co_return HostedIpPoolManifestPtr(m_current);
        }
        Completer<HostedIpPoolManifestPtr> slot;
        // The slot must be in the member before runLoad starts. QCoro tasks run at once up to
        // their first suspension, so a load that ends without suspending has to find the slot
        // there to clear it. The task runs on unawaited and reports through the slot.
        m_loadInFlight = slot;
        m_loadIsRefresh = refresh;
        runLoad(refresh, slot, ++m_loadId);
        co_return co_await slot;
    }
    Completer<HostedIpPoolManifestPtr> load = *m_loadInFlight;
    // A plain caller accepts any load, and a refresh caller accepts one that is itself a refresh.
    // Only a refresh asked for during a plain load needs a second run.
    if (!refresh || m_loadIsRefresh) {
        co_return co_await load;
    }
    Completer<HostedIpPoolManifestPtr> chained;
    m_refreshInFlight = chained;
    runChainedRefresh(load, chained, ++m_refreshId);
    co_return co_await chained;
}

QCoro::Task<void> HostedIpPoolService::runLoad(bool refresh,
                                               Completer<HostedIpPoolManifestPtr> slot, int id) {
    std::exception_ptr failure;
    HostedIpPoolManifestPtr result;
    try {
        result = co_await loadOnce(refresh);
    } catch (...) {
        failure = std::current_exception();
    }
    // Cleared before the slot completes, on success and failure alike, so a waiter that wakes and
    // calls loadManifest again starts a new load instead of joining the finished one. The id test
    // leaves a later load's slot alone.
    if (m_loadInFlight && m_loadId == id) {
        m_loadInFlight.reset();
        m_loadIsRefresh = false;
    }
    if (failure) {
        slot.completeError(failure);
    } else {
        slot.complete(result);
    }
}

QCoro::Task<void> HostedIpPoolService::runChainedRefresh(Completer<HostedIpPoolManifestPtr> pending,
                                                         Completer<HostedIpPoolManifestPtr> slot,
                                                         int id) {
    try {
        // This waits only for the plain load to end. Its failure does not matter, since the
        // refresh runs either way.
        co_await pending;
    } catch (...) {
    }
    // The reset must come before loadManifest(true) below. Otherwise that call would find this
    // refresh still in flight and wait for the very slot it is meant to complete, and neither
    // would finish.
    if (m_refreshInFlight && m_refreshId == id) {
        m_refreshInFlight.reset();
    }
    try {
        slot.complete(co_await loadManifest(true));
    } catch (...) {
        slot.completeError(std::current_exception());
    }
}

// With a skew of 300 seconds and a clock at 1000, a manifest generated at 1300 passes and one at
// 1301 does not. Expiry against the clock is left to the callers, which apply different rules to
// cached and fetched copies.
bool HostedIpPoolService::hasAcceptableTime(const HostedIpPoolManifest& manifest,
                                            int64_t nowSeconds) const {
    return manifest.expiresAt > manifest.generatedAt &&
           manifest.generatedAt <= nowSeconds + effectiveConfig().clockSkew.count();
}

QCoro::Task<std::optional<HostedIpPoolService::Verified>>
HostedIpPoolService::loadCached(int64_t nowSeconds) {
    try {
        const auto text = co_await m_deps.cache->read();
        // The limit is applied again because the cache is an interface, and another implementation
        // need not enforce it.
        if (!text || text->toUtf8().size() > kHostedIpPoolMaximumBytes) {
            co_return std::nullopt;
        }
        const HostedIpPoolConfig config = effectiveConfig();
        // Checked with the key in force now, so a file that was altered or signed with a different
        // key is refused.
        auto manifest = std::make_shared<const HostedIpPoolManifest>(
            verifyHostedIpPoolEnvelope(*text, config.publicKey, config.keyId));
        // A cached copy may serve beyond its expiry: with the default grace of 21,600 seconds, one
        // that expired at 10,000 is usable up to 31,599.
        if (!hasAcceptableTime(*manifest, nowSeconds) ||
            !manifest->isUsableAt(nowSeconds, config.staleGrace)) {
            co_return std::nullopt;
        }
        co_return Verified{*text, manifest};
    } catch (const std::exception&) {
        co_return std::nullopt;
    }
}

QCoro::Task<std::optional<HostedIpPoolService::Verified>>
HostedIpPoolService::loadRemote(int64_t now, bool refresh) {
    // Read once before the fetch, so URL and key come from the same configuration even if it
    // changes meanwhile.
    const HostedIpPoolConfig config = effectiveConfig();
    auto uri = config.manifestUri();
    if (!uri) {
        co_return std::nullopt;
    }
    try {
        if (refresh) {
            // The time in microseconds makes the refresh URL differ from earlier ones, so an HTTP
            // cache keyed by URL has no stored answer for it. Removing the item first keeps it
            // from appearing twice.
            QUrlQuery query(*uri);
            query.removeAllQueryItems(QStringLiteral("_refresh"));
            query.addQueryItem(QStringLiteral("_refresh"), QString::number(now));
            uri->setQuery(query);
        }
        const QString text = co_await m_deps.fetcher(*uri);
        if (text.toUtf8().size() > kHostedIpPoolMaximumBytes) {
            co_return std::nullopt;
        }
        auto manifest = std::make_shared<const HostedIpPoolManifest>(
            verifyHostedIpPoolEnvelope(text, config.publicKey, config.keyId));
        // The clock is in microseconds, manifest times in seconds. A fetched copy gets no grace
        // period and must be unexpired.
        const int64_t seconds = now / 1'000'000;
        if (!hasAcceptableTime(*manifest, seconds) || !manifest->isCurrentAt(seconds)) {
            co_return std::nullopt;
        }
        co_return Verified{text, manifest};
    } catch (const std::exception& e) {
        // The log gets the error's type name, not its message. Returning none lets loadOnce fall
        // back to an older copy.
        logWarning(QStringLiteral("hosted IP pool refresh failed (") + errorTypeName(e) +
                   QLatin1Char(')'));
        co_return std::nullopt;
    }
}

QCoro::Task<HostedIpPoolManifestPtr> HostedIpPoolService::loadOnce(bool refresh) {
    const int64_t now = nowMicros();
    const int64_t seconds = now / 1'000'000;
    std::optional<Verified> cached;
    // In either order the cache is read before this load writes to it, so cached is the copy left
    // by an earlier one.
    if (!refresh) {
        cached = co_await loadCached(seconds);
    }
    const auto fetched = co_await loadRemote(now, refresh);
    if (refresh) {
        cached = co_await loadCached(seconds);
    }
    const HostedIpPoolConfig config = effectiveConfig();
    if (!fetched) {
        // With nothing fetched, the copy in memory wins only while usable and strictly newer than
        // the cached one; at equal versions the cached one is taken. With neither, the caller gets
        // null though m_current keeps its value, so current() may hold a manifest that is no
        // longer usable.
        if (m_current && hasAcceptableTime(*m_current, seconds) &&
            m_current->isUsableAt(seconds, config.staleGrace) &&
            (!cached || cached->manifest->version < m_current->version)) {
            co_return HostedIpPoolManifestPtr(m_current);
        }
        if (cached) {
            m_current = cached->manifest;
        }
        co_return cached ? cached->manifest : HostedIpPoolManifestPtr();
    }
    // Kept aside because m_current is overwritten before the versions are compared.
    const HostedIpPoolManifestPtr previous = m_current;
    m_current = fetched->manifest;
    m_lastFetchMicros = now;
    // An older fetched version does not displace a newer one: fetched 5 against cached 7 returns 7
    // and leaves the file as it is. The fetch still counts as fresh. Equal versions go to the
    // fetched copy.
    if (cached && cached->manifest->version > fetched->manifest->version) {
        m_current = cached->manifest;
        co_return HostedIpPoolManifestPtr(m_current);
    }
    if (previous && previous->version > fetched->manifest->version) {
        m_current = previous;
        co_return HostedIpPoolManifestPtr(m_current);
    }
    try {
        // The envelope is stored with its signature, which loadCached needs to verify it.
        co_await m_deps.cache->write(fetched->text);
    } catch (const std::exception&) {
        // The fetched manifest is used all the same; the old file stays.
    }
    co_return fetched->manifest;
}

HostedIpPoolService& hostedIpPoolService() {
    // The brand settings are copied at the first call, so the configuration must be loaded by then
    // and later changes to it do not arrive here. The empty braces select the defaults for
    // runtime, cache, fetcher and clock.
    static HostedIpPoolService service(
        {HostedIpPoolConfig::fromAppConfig(configManager().config()), {}, {}, {}, {}});
    return service;
}

bool isHostedIpPoolEnabled() {
    return hostedIpPoolService().runtimeEnabled();
}

// ---- direct fetch

QCoro::Task<QString> fetchHostedIpPoolEnvelopeDirect(QUrl url) {
    HostedHttpOptions base;
    base.connectTimeout = std::chrono::seconds(8);
    base.receiveTimeout = std::chrono::seconds(12);
    std::unique_ptr<HostedHttpClient> client = createHostedDirectHttpClient(base);
    HostedHttpOptions options;
    options.method = QStringLiteral("GET");
    options.headers = {{"user-agent", clientUserAgentForOperatingSystem().toUtf8()},
                       {"accept", "application/json"}};
    options.responseType = HostedResponseType::bytes;
    // Any status is let through here; the check after the transfer turns one outside 200 to 299
    // into an error that carries the code.
    options.validateStatus = [](int) { return true; };
    HostedHttpResponse response;
    try {
        response = co_await requestHostedBoundedResponse(*client, url, std::nullopt,
                                                         kHostedIpPoolMaximumBytes, options);
    } catch (const HostedFallbackTransportException& e) {
        client->close();
        // A failure in the response stage is reported as an oversized body, while other stages
        // keep their own exception. The client is closed first on each path.
        if (e.stage() == HostedFallbackErrorStage::response) {
            throw FormatError("IP pool response is too large.");
        }
        throw;
    } catch (...) {
        client->close();
        throw;
    }
    client->close();
    if (response.statusCode < 200 || response.statusCode > 299) {
        throw HttpClientError(HttpErrorKind::badResponse,
                              QStringLiteral("IP pool returned HTTP %1.").arg(response.statusCode),
                              response.statusCode);
    }
    const auto text = decodeStrictUtf8(hostedResponseBytes(response.data));
    if (!text) {
        throw FormatError("IP pool response is not UTF-8.");
    }
    co_return *text;
}

} // namespace app
