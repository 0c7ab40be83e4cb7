/*
 * Covers the signed IP pool from the envelope to the rewritten subscription. A separate Python
 * process signs the test manifests, so verification is checked against an independent signer. The
 * service tests replace network, cache and clock with fixture fields that the callbacks read when
 * they are called, so a test can change the answer between two loads. The rewrite tests parse
 * manifests directly, without a signature, and compare the resulting YAML. The apply tests join
 * both halves and show when a failure returns the original bytes and when it throws.
 */
#include "hosted/subscription/ip_pool.h"
#include "hosted/subscription/ip_pool_rewrite.h"
#include "hosted/transport/transport_errors.h"

#include "common/data/yaml_reader.h"
#include "common/data/yaml_writer.h"
#include "models/config.h"
#include "support/async.h"

#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QUrlQuery>
#include <gtest/gtest.h>

namespace app {
namespace {

const QString kKeyId = QStringLiteral("pool-2026");
// Different seeds give different key pairs; the second one signs envelopes that are well formed
// but come from a foreign signer.
const std::string kSeed(64, '7');
const std::string kOtherSeed(64, '3');
constexpr int64_t kNow = 1'800'000'000; // seconds

struct Signed {
    QString publicKey;
    QString envelope;
};

// The envelope as the service's own signing tool (Python, PyNaCl) makes it.
Signed signWithPython(const Json& manifest, const std::string& seed = kSeed,
                      const QString& keyId = kKeyId, bool pad = false) {
    QProcess python;
    // The script is located through APP_SOURCE_DIR, which must therefore be set in the test
    // environment.
    python.start(QStringLiteral("/usr/bin/python3"),
                 {qEnvironmentVariable("APP_SOURCE_DIR") +
                  QStringLiteral("/app/tests/hosted/subscription/ip_pool_signer.py")});
    Json request = {{"seed", seed}, {"key_id", toStd(keyId)}, {"manifest", manifest}, {"pad", pad}};
    python.write(QByteArray::fromStdString(request.dump()));
    // Closes the script's standard input, so that it sees the end of the request.
    python.closeWriteChannel();
    // EXPECT and not ASSERT, because ASSERT can be used only in functions that return void.
    EXPECT_TRUE(python.waitForFinished(20000));
    const QByteArray out = python.readAllStandardOutput();
    EXPECT_EQ(python.exitCode(), 0) << python.readAllStandardError().toStdString();
    const Json answer = parseJson(out);
    return {toQ(answer["public_key"].get<std::string>()),
            toQ(answer["envelope"].get<std::string>())};
}

// The family is passed separately from the address, so a test can make the two disagree.
Json candidate(const char* ip, int port, int priority, int family) {
    return {{"ip", ip},
            {"port", port},
            {"priority", priority},
            {"family", family},
            {"healthy_at", kNow - 60},
            {"group", "telecom"}};
}

// Times are in seconds. The first node's name has capitals and a final dot to exercise name
// matching, and only three of its seven candidates are usable. The second has no candidates and a
// name ending in two dots, so a proxy at jp.example.com finds nothing to use and stays as it is in
// the rewrite tests.
Json manifestJson(int64_t version, int64_t generatedAt, int64_t expiresAt) {
    return {{"schema", 1},
            {"version", version},
            {"generated_at", generatedAt},
            {"expires_at", expiresAt},
            {"nodes",
             {{"HK.Example.COM.",
               {{"node_id", "hk-1"},
                {"candidates",
                 Json::array({candidate("9.9.9.9", 443, 2, 4), candidate("1.0.0.1", 8443, 1, 4),
                              candidate("1.0.0.1", 443, 1, 4), candidate("1.0.0.1", 443, 1, 4),
                              candidate("1.0.0.2", 443, 1, 6), candidate("10.1.2.3", 443, 0, 4),
                              candidate("8.8.8.8", 0, 0, 4)})}}},
              {"jp.example.com..", {{"node_id", "jp"}, {"candidates", Json::array()}}}}}};
}

// Turns the outcome into text so that a test can compare the exact reason. An exception other than
// FormatError passes through and fails the test.
QString verifyMessage(const QString& envelope, const QString& key, const QString& keyId = kKeyId) {
    try {
        verifyHostedIpPoolEnvelope(envelope, key, keyId);
    } catch (const FormatError& e) {
        return e.message();
    }
    return QStringLiteral("verified");
}

TEST(IpPoolManifest, AnIndependentlySignedManifestVerifies) {
    const Signed s = signWithPython(manifestJson(3, kNow - 10, kNow + 3600));
    const HostedIpPoolManifest manifest =
        verifyHostedIpPoolEnvelope(s.envelope, s.publicKey, kKeyId);
    EXPECT_EQ(manifest.version, 3);
    ASSERT_EQ(manifest.nodes.size(), 2u);
    // The name is stored lower-cased without one final dot; a second dot stays.
    EXPECT_EQ(manifest.nodes[0].first, "hk.example.com");
    EXPECT_EQ(manifest.nodes[1].first, "jp.example.com.");
    // Repeated, mismatched-family, private and port-0 candidates are skipped; the rest ordered.
    const std::vector<HostedIpPoolCandidate> expected = {
        {"1.0.0.1", 443, 1, 4}, {"1.0.0.1", 8443, 1, 4}, {"9.9.9.9", 443, 2, 4}};
    // Lower priority numbers come first and, for the same address, port 443 comes before 8443,
    // although the manifest lists them the other way round.
    EXPECT_EQ(manifest.nodes[0].second.candidates, expected);
}

TEST(IpPoolManifest, TamperedForeignAndMalformedEnvelopesAreRefused) {
    const Signed s = signWithPython(manifestJson(3, kNow - 10, kNow + 3600));
    Json tampered = parseJson(s.envelope.toUtf8());
    std::string payload = tampered["payload"];
    // The replacement is another base64url letter, so the payload remains legal base64url text and
    // the signature is what refuses it.
    payload[10] = payload[10] == 'A' ? 'B' : 'A';
    tampered["payload"] = payload;
    EXPECT_EQ(verifyMessage(toQ(tampered.dump()), s.publicKey), "Invalid IP pool signature.");

    const Signed foreign = signWithPython(manifestJson(3, kNow - 10, kNow + 3600), kOtherSeed);
    EXPECT_EQ(verifyMessage(foreign.envelope, s.publicKey), "Invalid IP pool signature.");
    // The key id is compared with its letter case: "POOL-2026" does not match "pool-2026".
    EXPECT_EQ(verifyMessage(s.envelope, s.publicKey, kKeyId.toUpper()),
              "Invalid IP pool envelope metadata.");
    // The manifest here is a JSON string, not an object, but the padding is refused before its
    // content matters.
    const Signed padded = signWithPython(Json("{\"schema\": 1}"), kSeed, kKeyId, true);
    EXPECT_EQ(verifyMessage(padded.envelope, s.publicKey), "Expected unpadded base64url.");

    Json manyCandidates = manifestJson(1, kNow, kNow + 60);
    Json list = Json::array();
    for (int i = 0; i < 33; ++i) {
        // The ports differ, so these are 33 distinct candidates and not repeats. Too many of them
        // refuse the whole manifest, whereas a single unusable candidate is only skipped.
        list.push_back(candidate("1.0.0.1", 1000 + i, 1, 4));
    }
    // The key must be spelled as in manifestJson; another spelling would add a second node instead
    // of changing this one.
    manyCandidates["nodes"]["HK.Example.COM."]["candidates"] = list;
    EXPECT_EQ(verifyMessage(signWithPython(manyCandidates).envelope, s.publicKey),
              "Invalid IP pool node fields.");
}

TEST(IpPoolManifest, PublicAddresses) {
    for (const char* address : {"1.1.1.1", "8.8.8.8", "2606:4700::1111", "100.63.255.255"}) {
        EXPECT_TRUE(isPublicHostedIpAddress(address)) << address;
    }
    // These are loopback, private, link-local, multicast, documentation and other reserved
    // addresses, and finally a host name, which gives false rather than an error.
    for (const char* address :
         {"0.1.2.3",     "10.1.2.3",   "127.0.0.1",    "224.0.0.1",   "100.64.0.1",
          "169.254.1.1", "172.16.0.1", "192.0.0.1",    "192.0.2.1",   "192.88.99.1",
          "192.168.1.1", "198.18.0.1", "198.51.100.1", "203.0.113.1", "::1",
          "fd00::1",     "fe80::1",    "2001:db8::1",  "2001:2::1",   "example.com"}) {
        EXPECT_FALSE(isPublicHostedIpAddress(address)) << address;
    }
}

// Keeps the cached envelope in memory. An unset text stands for no cached copy, and the write
// count tells a load that stored its result from one that left the cache alone.
class MemoryIpPoolCache : public HostedIpPoolCache {
public:
    std::optional<QString> text;
    int writes = 0;
    QCoro::Task<std::optional<QString>> read() override { co_return text; }
    QCoro::Task<void> write(QString value) override {
        ++writes;
        text = value;
        co_return;
    }
};

// The service over a fetcher the test answers and a clock it sets.
class IpPoolServiceTest : public ::testing::Test {
protected:
    // Each call makes a service with no manifest in memory, so calling it again with the same
    // cache acts like a restart of the program. The callbacks refer to the fixture, which must
    // outlive the service.
    std::unique_ptr<HostedIpPoolService> service(std::shared_ptr<HostedIpPoolCache> cache) {
        HostedIpPoolService::Dependencies deps;
        deps.brand.url = QStringLiteral("https://pool.example.com/manifest.json?x=1");
        deps.brand.publicKey = m_key;
        deps.brand.keyId = kKeyId;
        deps.runtime = [] { return HostedResolvedConfig::fromSiteConfig(HostedSiteConfig()); };
        deps.cache = std::move(cache);
        deps.fetcher = [this](QUrl url) -> QCoro::Task<QString> {
            // Counted before the gate, so a fetch that is still waiting is already included.
            ++m_fetches;
            m_lastUrl = url;
            if (m_gate) {
                // The test clears m_gate before completing it, so the coroutine needs its own copy
                // to wait on.
                Completer<void> gate = *m_gate;
                co_await gate;
            }
            // An unset network answer stands for a refused connection.
            if (!m_network) {
                throw HttpClientError(HttpErrorKind::connectionError, "refused");
            }
            co_return QString(*m_network); // a copy: QCoro moves from lvalues
        };
        // The fixture's clock counts seconds and the service's counts microseconds.
        deps.nowMicros = [this] { return m_now * 1'000'000; };
        return std::make_unique<HostedIpPoolService>(std::move(deps));
    }

    QString envelope(int64_t version, int64_t generatedAt, int64_t expiresAt) {
        const Signed s = signWithPython(manifestJson(version, generatedAt, expiresAt));
        m_key = s.publicKey;
        return s.envelope;
    }

    // envelope signs with the same default seed, so this key fits its envelopes too, whether they
    // are made before or after the service.
    QString m_key = signWithPython(Json("{}")).publicKey;
    std::optional<QString> m_network;
    std::optional<Completer<void>> m_gate;
    int m_fetches = 0;
    QUrl m_lastUrl;
    int64_t m_now = kNow;
};

TEST_F(IpPoolServiceTest, ExpiredCopiesServeFromTheCacheForSixHours) {
    auto cache = std::make_shared<MemoryIpPoolCache>();
    const QString expired = envelope(1, kNow - 7200, kNow - 60);
    m_network = expired;
    auto pool = service(cache);
    EXPECT_EQ(test::await(pool->loadManifest()), nullptr); // never accepted from the network
    EXPECT_EQ(cache->writes, 0);

    cache->text = expired;
    // The network still offers the same expired envelope; only the cached copy makes this load
    // succeed.
    auto fresh = service(cache);
    const auto manifest = test::await(fresh->loadManifest());
    ASSERT_NE(manifest, nullptr);
    EXPECT_EQ(manifest->version, 1);
    // The copy expired at kNow - 60 and may serve for 21600 s more. This is one second beyond
    // that, kNow + 21541.
    m_now = kNow - 60 + 6 * 3600 + 1;
    EXPECT_EQ(test::await(service(cache)->loadManifest()), nullptr);
}

TEST_F(IpPoolServiceTest, GenerationTimeSkewAndVersions) {
    auto cache = std::make_shared<MemoryIpPoolCache>();
    // A generation time may lie at most 300 s ahead of the clock: 301 is refused and writes
    // nothing, while 300 is accepted and stored.
    m_network = envelope(1, kNow + 301, kNow + 3600);
    EXPECT_EQ(test::await(service(cache)->loadManifest()), nullptr);
    m_network = envelope(1, kNow + 300, kNow + 3600);
    EXPECT_NE(test::await(service(cache)->loadManifest()), nullptr);
    EXPECT_EQ(cache->writes, 1);

    // A network copy older than the cached one is not used and does not replace it.
    cache->text = envelope(5, kNow - 10, kNow + 3600);
    m_network = envelope(4, kNow - 10, kNow + 3600);
    auto pool = service(cache);
    EXPECT_EQ(test::await(pool->loadManifest())->version, 5);
    EXPECT_EQ(cache->writes, 1);
    EXPECT_FALSE(pool->needsRefresh()); // the fetch itself counted

    // Within 300 s a plain load answers from memory; a refresh asks again with _refresh.
    const int fetches = m_fetches;
    test::await(pool->loadManifest());
    EXPECT_EQ(m_fetches, fetches);
    test::await(pool->loadManifest(true));
    EXPECT_EQ(m_fetches, fetches + 1);
    // The value is the current time in microseconds, added to the query the configured address
    // already has rather than replacing it.
    EXPECT_EQ(QUrlQuery(m_lastUrl).queryItemValue("_refresh"), QString::number(kNow * 1'000'000));
    EXPECT_EQ(QUrlQuery(m_lastUrl).queryItemValue("x"), "1");
}

TEST_F(IpPoolServiceTest, ConcurrentCallersShareOneLoadAndARefreshRunsAfterIt) {
    auto cache = std::make_shared<MemoryIpPoolCache>();
    m_network = envelope(2, kNow - 10, kNow + 3600);
    m_gate = Completer<void>();
    auto pool = service(cache);
    Completer<HostedIpPoolManifestPtr> first, second, refreshed;
    auto run = [](QCoro::Task<HostedIpPoolManifestPtr> task,
                  Completer<HostedIpPoolManifestPtr> into) -> QCoro::Task<void> {
        into.complete(co_await task);
    };
    run(pool->loadManifest(), first);
    run(pool->loadManifest(), second);
    run(pool->loadManifest(true), refreshed);
    // The second caller joins the load in progress, and the refresh waits for it to end, so only
    // one fetch has begun.
    EXPECT_EQ(m_fetches, 1);
    Completer<void> gate = *m_gate;
    // Cleared before the gate is completed, because the refresh starts its own fetch once the
    // first load ends and must not be held by a gate.
    m_gate.reset();
    gate.complete();
    EXPECT_EQ(test::await(
                  [](Completer<HostedIpPoolManifestPtr> c) -> QCoro::Task<HostedIpPoolManifestPtr> {
                      co_return co_await c;
                  }(second))
                  ->version,
              2);
    // Waiting for the refresh first ensures that its fetch is included in the count below.
    EXPECT_NE(test::await(
                  [](Completer<HostedIpPoolManifestPtr> c) -> QCoro::Task<HostedIpPoolManifestPtr> {
                      co_return co_await c;
                  }(refreshed)),
              nullptr);
    EXPECT_EQ(m_fetches, 2);
}

TEST_F(IpPoolServiceTest, ATamperedCacheFileIsIgnoredAndRebuilt) {
    QTemporaryDir dir;
    const QString path = dir.filePath("hosted_ip_pool_manifest.json");
    auto cache = std::make_shared<FileHostedIpPoolCache>(
        [path]() -> QCoro::Task<QString> { co_return path; });
    const QString good = envelope(7, kNow - 10, kNow + 3600);
    Json forged = parseJson(good.toUtf8());
    // Only the signature changes; the payload and metadata stay as signed.
    forged["signature"] = std::string(86, 'A');
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(QByteArray::fromStdString(forged.dump()));
    // Closing flushes the buffered bytes to disk before the service reads the file.
    file.close();

    m_network.reset();
    // With no network the forged copy is the only source, and it is not used even as a last
    // resort.
    EXPECT_EQ(test::await(service(cache)->loadManifest()), nullptr);
    m_network = good;
    EXPECT_EQ(test::await(service(cache)->loadManifest())->version, 7);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    // The cache holds the envelope exactly as received, signature included, so it can be verified
    // again when it is read.
    EXPECT_EQ(QString::fromUtf8(file.readAll()), good);
}

// The rewrite's worked example: P's candidates A:443, A:8443 and B:443 give two copies (A once),
// the untouched original last, and a hidden fallback group named P.
// The profile sync hands the load it already started: its empty answer is final, and a text
// that is not UTF-8 is refused rather than rewritten with replacement characters.
TEST_F(IpPoolServiceTest, ApplyTakesTheHandedLoadAndRefusesMalformedText) {
    m_network = envelope(1, kNow - 10, kNow + 3600);
    auto pool = service(std::make_shared<MemoryIpPoolCache>());
    // The inputs hold a plain pointer, so the service must outlive them.
    const HostedIpPoolRewriteInputs inputs{
        pool.get(), [] { return HostedResolvedConfig::fromSiteConfig(HostedSiteConfig()); }};
    ASSERT_TRUE(pool->runtimeEnabled());
    const QByteArray bytes =
        "proxies:\n  - {name: P, type: trojan, server: hk.example.com, port: 443}\n";
    int handed = 0;
    // Stands for a load that was already started and found no manifest; the counter shows whether
    // it was used.
    const auto none = [&handed]() -> QCoro::Task<HostedIpPoolManifestPtr> {
        ++handed;
        co_return HostedIpPoolManifestPtr();
    };
    // When not strict, a missing manifest returns the original bytes. The service could have
    // supplied one, but the zero fetch count shows that it is not asked after the handed load.
    EXPECT_EQ(test::await(applyHostedIpPoolToSubscription(bytes, false, false, false, nullptr, none,
                                                          inputs)),
              bytes);
    EXPECT_EQ(handed, 1);
    EXPECT_EQ(m_fetches, 0);
    // The second flag makes the call strict, so the same empty answer is an error instead of a
    // pass-through.
    EXPECT_THROW(test::await(applyHostedIpPoolToSubscription(bytes, false, true, false, nullptr,
                                                             none, inputs)),
                 StateError);
    EXPECT_EQ(m_fetches, 0);

    // Without a handed load the service loads the signed manifest and the node is rewritten.
    const QByteArray rewritten = test::await(
        applyHostedIpPoolToSubscription(bytes, false, true, false, nullptr, {}, inputs));
    EXPECT_EQ(m_fetches, 1);
    EXPECT_TRUE(rewritten.contains("__quill_ip_pool__1__P"));

    QByteArray malformed = bytes;
    // The bytes 0xff and 0xfe never occur in valid UTF-8. They go into the proxy's name, so the
    // YAML around them keeps its structure.
    malformed.insert(malformed.indexOf("P,"), "\xff\xfe");
    EXPECT_EQ(test::await(applyHostedIpPoolToSubscription(malformed, false, false, false, nullptr,
                                                          {}, inputs)),
              malformed);
    // The manifest is available here, so the failure is a FormatError about the text and not the
    // StateError for a missing manifest.
    EXPECT_THROW(test::await(applyHostedIpPoolToSubscription(malformed, false, true, false, nullptr,
                                                             {}, inputs)),
                 FormatError);
}

TEST(IpPoolRewrite, TheWorkedExample) {
    const QByteArray payload = QByteArray::fromStdString(manifestJson(1, kNow, kNow + 60).dump());
    const HostedIpPoolManifest manifest = parseHostedIpPoolManifest(payload);
    const QString prefix = QStringLiteral("__quill_ip_pool__");
    const QString text = QStringLiteral(
        "# comment\nproxies:\n"
        "  - {name: P, type: trojan, server: HK.Example.COM., port: 443, password: pw}\n"
        "  - {name: Q, type: trojan, server: jp.example.com, port: 443, password: pw}\n"
        "proxy-groups:\n  - {name: G, type: select, proxies: [P, Q]}\n");
    const QString rewritten = rewriteHostedSubscriptionYaml(text, manifest, false, std::nullopt);

    const Json original = parseYaml(text);
    Json expected = Json::object();
    // A copy keeps the original's fields, port 443 included, and changes only its name, server and
    // sni. The sni carries the host as the subscription spelled it, capitals and final dot too,
    // although the lookup ignores both.
    Json copyA = original["proxies"][0];
    copyA["name"] = toStd(prefix + "1__P");
    copyA["server"] = "1.0.0.1";
    copyA["sni"] = "HK.Example.COM.";
    Json copyB = original["proxies"][0];
    copyB["name"] = toStd(prefix + "2__P");
    copyB["server"] = "9.9.9.9";
    copyB["sni"] = "HK.Example.COM.";
    // The original is only renamed: its server stays a host name, so it still works when the pool
    // addresses do not.
    Json origin = original["proxies"][0];
    origin["name"] = toStd(prefix + "origin__P");
    expected["proxies"] = Json::array({copyA, copyB, origin, original["proxies"][1]});
    Json group = Json::object();
    // The group takes over the proxy's old name, so the reference to P inside G stays valid
    // without being changed.
    group["name"] = "P";
    group["type"] = "fallback";
    group["proxies"] =
        Json::array({toStd(prefix + "1__P"), toStd(prefix + "2__P"), toStd(prefix + "origin__P")});
    group["url"] = toStd(kDefaultTestUrl);
    group["interval"] = 0;
    group["lazy"] = true;
    group["hidden"] = true;
    expected["proxy-groups"] = Json::array({original["proxy-groups"][0], group});
    // The result is encoded afresh, so the source's comment is lost. The next case keeps its
    // comment because nothing in it is rewritten.
    EXPECT_EQ(rewritten, yaml().encode(expected));

    // Nothing to do: the very same text, comments included.
    const QString untouched = QStringLiteral(
        "# keep\nproxies:\n  - {name: Q, type: trojan, server: jp.example.com, port: 443}\n");
    EXPECT_EQ(rewriteHostedSubscriptionYaml(untouched, manifest, false, std::nullopt), untouched);
}

TEST(IpPoolRewrite, NamesReplacementsAndExclusions) {
    const HostedIpPoolManifest manifest = parseHostedIpPoolManifest(
        QByteArray::fromStdString(manifestJson(1, kNow, kNow + 60).dump()));
    const QString prefix = QStringLiteral("__quill_ip_pool__");
    // A taken first name moves to "1_2"; a name that is also a group stays; port 0 stays.
    const QString text = QStringLiteral(
        "proxies:\n"
        "  - {name: __quill_ip_pool__1__P, type: direct}\n"
        "  - {name: P, type: trojan, server: hk.example.com, port: 443, password: pw}\n"
        "  - {name: G, type: trojan, server: hk.example.com, port: 443, password: pw}\n"
        "  - {name: Z, type: trojan, server: hk.example.com, port: 0, password: pw}\n"
        "  - {name: S, type: ss, server: hk.example.com, port: 443, cipher: c, password: p}\n"
        "proxy-groups:\n  - {name: G, type: select, proxies: [P]}\n");
    const Json root = parseYaml(rewriteHostedSubscriptionYaml(text, manifest, true, std::nullopt));
    QStringList names;
    for (const Json& proxy : root["proxies"]) {
        names.append(toQ(proxy["name"].get<std::string>()));
    }
    // P becomes two copies and its original. The plain proxy already called 1__P keeps that name,
    // so P's first copy becomes 1_2__P while the second is still 2__P. S, an ss proxy, also stays
    // as it is in this call, although its server is in the manifest.
    EXPECT_EQ(names, (QStringList{prefix + "1__P", prefix + "1_2__P", prefix + "2__P",
                                  prefix + "origin__P", "G", "Z", "S"}));
    // The existing G and one new fallback group for P.
    EXPECT_EQ(root["proxy-groups"].size(), 2u);

    // A replacement on a vmess over ws with TLS keeps the original host for TLS and HTTP.
    const HostedIpPoolManifest empty{1, 0, 0, {}};
    const QString vmess = QStringLiteral(
        "proxies:\n  - {name: V, type: vmess, server: h.example.com, port: 443, uuid: u, tls: "
        "true, network: ws}\n");
    const Json replaced = parseYaml(rewriteHostedSubscriptionYaml(
        vmess, empty, false, QMap<QString, QString>{{"h.example.com", "r.example.net"}}));
    const Json& copy = replaced["proxies"][0];
    EXPECT_EQ(copy["name"], toStd(prefix + "replace__V"));
    EXPECT_EQ(copy["server"], "r.example.net");
    // For vmess the original host goes into servername, where the trojan copies above use sni.
    EXPECT_EQ(copy["servername"], "h.example.com");
    EXPECT_EQ(copy["ws-opts"]["headers"]["Host"], "h.example.com");

    // The top level is a list here, and the rewrite needs a map.
    EXPECT_THROW(rewriteHostedSubscriptionYaml("- a\n", manifest, false, std::nullopt),
                 FormatError);
}

TEST(IpPoolRewrite, ApplyPassesBytesThroughOrFailsWhenStrict) {
    HostedIpPoolService::Dependencies deps;
    deps.runtime = [] { return HostedResolvedConfig::fromSiteConfig(HostedSiteConfig()); };
    deps.cache = std::make_shared<MemoryIpPoolCache>();
    // No pool address or key is configured, so this service is disabled.
    HostedIpPoolService disabled(deps);
    const QByteArray bytes = "proxies: []\n# same bytes\n";
    HostedIpPoolRewriteInputs inputs{&disabled, deps.runtime};
    // The call is strict and still returns the same bytes: strictness applies only when a pool is
    // configured.
    EXPECT_EQ(test::await(
                  applyHostedIpPoolToSubscription(bytes, false, true, false, nullptr, {}, inputs)),
              bytes);

    deps.brand.url = QStringLiteral("https://pool.example.com/m.json");
    deps.brand.publicKey = QStringLiteral("AAECAwQFBgcICQoLDA0ODxAREhMUFRYXGBkaGxwdHh8");
    deps.brand.keyId = kKeyId;
    deps.fetcher = [](QUrl) -> QCoro::Task<QString> {
        throw HttpClientError(HttpErrorKind::connectionError, "refused");
        // Never reached, but without a co_return the lambda would not be a coroutine and would
        // throw when called instead of when awaited.
        co_return QString();
    };
    HostedIpPoolService unreachable(deps);
    inputs.service = &unreachable;
    // With a configured pool that cannot be reached, a call that is not strict falls back to the
    // original bytes.
    EXPECT_EQ(test::await(
                  applyHostedIpPoolToSubscription(bytes, false, false, false, nullptr, {}, inputs)),
              bytes);
    // Caught by hand because the message is checked as well as the type; ADD_FAILURE reports the
    // case where nothing is thrown.
    try {
        test::await(
            applyHostedIpPoolToSubscription(bytes, false, true, false, nullptr, {}, inputs));
        ADD_FAILURE();
    } catch (const StateError& e) {
        EXPECT_EQ(e.message(), "Verified IP pool manifest is unavailable.");
    }
}

} // namespace
} // namespace app
