/*
 * Follows a hosted site's remote manifest from its published text to the runtime configuration.
 * The first tests take the steps singly: opening and mapping a payload, checking a storage reply,
 * and building request addresses. The DiscoveryTest fixture then joins them: a peer server plays
 * both object storage and API, a discovery is built from site settings, and its result lands in a
 * HostedConfigRuntime shared by the discoveries of one test. Since they write to the same runtime,
 * the order of refreshes and configure calls within a test matters.
 */
#include "hosted/discovery/api_discovery.h"
#include "hosted/discovery/oss_json_client.h"
#include "hosted/discovery/oss_manifest.h"
#include "hosted/gateway/zovik_crypto.h"
#include "hosted/session/client_update_discovery.h"

#include "hosted/hosted_peer.h"
#include "support/async.h"

#include <QElapsedTimer>
#include <QTcpServer>
#include <QUrlQuery>
#include <gtest/gtest.h>

namespace app {
namespace {

using namespace std::chrono_literals;

// Builds site settings with discovery switched on. Without a gateway key the site key stays a null
// string, which makes the API probe go direct rather than through the gateway. The fallback API
// and the website are fixed and differ from what the manifests carry, so a test can tell a value
// taken from the manifest from one left over from the site.
HostedSiteConfig discoverySite(const QStringList& oss, bool gatewayKey, bool zovikRequired) {
    HostedSiteConfig::Values values;
    values.oss = oss;
    values.ossDiscoveryEnabled = true;
    values.gatewaySiteKey = gatewayKey ? test::kPeerSiteKey : QString();
    values.zovikEncryptionRequired = zovikRequired;
    values.zovikKeyId = test::kPeerKeyId;
    values.fallbackApi = QStringLiteral("https://fallback.example.com");
    values.website = QStringLiteral("https://site.example.com");
    return HostedSiteConfig(values);
}

// Holds the test master key for one scope. The override is set through a free function and so
// outlives any single object; clearing it in the destructor keeps it from reaching later tests,
// also when a failed ASSERT returns early.
class ZovikKeyScope {
public:
    ZovikKeyScope() { setHostedZovikMasterKeyForTesting(test::peerZovikKey()); }
    ~ZovikKeyScope() { setHostedZovikMasterKeyForTesting(std::nullopt); }
};

// Each case states its expected outcome: "error" must throw, "none" must decode to no manifest
// without throwing, "usable" must yield a manifest with something to connect to, and any other
// word a manifest that decodes but is not usable.
TEST(OssManifestTest, EveryPayloadFormAndSealingOfTheIndependentPublisher) {
    if (!test::peerAvailable()) {
        GTEST_SKIP() << "/usr/bin/python3 is missing (scripts/setup installs it)";
    }
    // Set before the loop, because sealed payloads are opened with this key during decoding.
    ZovikKeyScope key;
    for (const Json& c : test::peerCases().at("manifest")) {
        SCOPED_TRACE(c.at("name").get<std::string>());
        const HostedSiteConfig site =
            discoverySite({}, c.at("siteKey").get<bool>(), c.at("zovikRequired").get<bool>());
        const std::string expect = c.at("expect").get<std::string>();
        const QString body = test::peerText(c.at("body"));
        // The exception type is part of the expectation: a payload that fails with some other
        // exception fails the case too.
        if (expect == "error") {
            EXPECT_THROW(decodeHostedManifestPayload(body, site, "windows"),
                         HostedZovikCryptoException);
            continue;
        }
        std::optional<HostedOssManifest> manifest;
        // An unexpected exception is recorded under the case's name from SCOPED_TRACE and the loop
        // goes on, so one bad case does not hide the rest.
        try {
            manifest = decodeHostedManifestPayload(body, site, "windows");
        } catch (const std::exception& e) {
            ADD_FAILURE() << e.what();
            continue;
        }
        if (expect == "none") {
            EXPECT_FALSE(manifest);
            continue;
        }
        // Fatal on purpose, since the lines below dereference the manifest.
        ASSERT_TRUE(manifest);
        EXPECT_EQ(hasUsableHostedManifest(*manifest), expect == "usable");
        if (c.contains("urls")) {
            QStringList urls;
            for (const Json& url : c.at("urls")) {
                urls << test::peerText(url);
            }
            EXPECT_EQ(parseHostedApiBaseUrls(*manifest), urls);
        }
        if (c.contains("version")) {
            EXPECT_EQ(manifest->version, test::peerText(c.at("version")));
        }
    }
}

TEST(OssManifestTest, RemoteConfigurationMapsIntoTheManifest) {
    // The two domains differ in host case and trailing slash only, so they must come out as one
    // address. Each platform has its own version, which shows whose release was picked.
    const Json document = Json::parse(R"({
      "config_version": 1, "panel_type": "v2board",
      "domains": ["https://a.example.com/", "https://A.example.com"],
      "contact": {"website": "https://www.example.com", "crisp_website_id":
                  "01234567-89AB-cdef-0123-456789abcdef"},
      "builtinProxy": {"enabled": true, "host": "ss.example.com", "port": 8388,
                       "password": "pw"},
      "server_replace": {"server_replace_enabled": true, "a.example.com": "b.example.com"},
      "node_visibility": {"show_fallback": false, "hidden_node_ids": ["n1"]},
      "update": {"min_version": "1.0.0", "changelog": "notes", "latest": {
        "android": {"version": "2.0.0", "url": "https://d.example.com/a", "force": false},
        "windows": {"version": "3.0.0", "url": "https://d.example.com/w", "force": true},
        "macos": {"version": "4.0.0", "url": "https://d.example.com/m", "force": false}}}})");
    const auto manifest = parseHostedOssManifest(document, false, "windows");
    ASSERT_TRUE(manifest);
    // The document has no status field; the mapping itself supplies 1.
    EXPECT_EQ(manifest->status, 1);
    EXPECT_EQ(manifest->configVersion, 1);
    EXPECT_EQ(parseHostedApiBaseUrls(*manifest), QStringList{"https://a.example.com"});
    // Asked for "windows", so 3.0.0 and its forced flag are taken, not the 2.0.0 of Android or the
    // 4.0.0 of macOS.
    EXPECT_EQ(manifest->version, "3.0.0");
    EXPECT_EQ(manifest->downloadUrl, "https://d.example.com/w");
    EXPECT_TRUE(manifest->force);
    EXPECT_EQ(manifest->minVersion, "1.0.0");
    EXPECT_EQ(manifest->crispWebsiteId, "01234567-89ab-cdef-0123-456789abcdef");
    EXPECT_FALSE(manifest->showFallback);
    EXPECT_TRUE(manifest->builtinProxy.enabled);
    EXPECT_EQ(manifest->builtinProxy.port, 8388);
    EXPECT_EQ(manifest->serverReplace.value("a.example.com"), "b.example.com");
}

// Rows that mark the edges of the check: 299 is still a success and 304 is not, and status 0 is
// reported as "null". The media type is compared without regard to case or parameters. The body
// "x" is accepted although it is no JSON, because parsing is left to a later step.
TEST(OssJsonClientTest, HttpChecksOfAnObjectStorageReply) {
    struct Case {
        int status;
        QByteArray type;
        QString body;
        QString error; // empty: accepted
    };
    // One character over the limit, and one byte each in UTF-8, so this is the smallest body that
    // must be refused.
    const QString large(kHostedOssMaximumBodyBytes + 1, 'x');
    const std::vector<Case> cases = {
        {200, "application/json", "{}", ""},
        {204, "Text/Plain; charset=utf-8", "[]", ""},
        {299, "application/octet-stream", "x", ""},
        {304, "application/json", "{}", "OSS discovery returned HTTP 304."},
        {0, "application/json", "{}", "OSS discovery returned HTTP null."},
        {200, "text/html", "<html>", "OSS discovery did not return JSON."},
        {200, "", "{}", "OSS discovery did not return JSON."},
        {200, "application/json", large, "OSS discovery returned an invalid response body."},
    };
    for (const Case& c : cases) {
        HostedHttpResponse response;
        response.statusCode = c.status;
        // An empty type leaves the header out altogether, so that row stands for a reply without a
        // content type.
        if (!c.type.isEmpty()) {
            response.headers.append({"content-type", c.type});
        }
        response.data = c.body;
        // Both outcomes are checked by one table: a reply that passes must have no expected error,
        // and one that throws must carry exactly the expected message. A row meant to pass that
        // throws fails on comparing the message with an empty string.
        try {
            EXPECT_EQ(validateHostedOssResponse(response), c.body);
            EXPECT_TRUE(c.error.isEmpty());
        } catch (const StateError& e) {
            EXPECT_EQ(e.message(), c.error) << c.status << " " << c.type.toStdString();
        }
    }
}

TEST(OssJsonClientTest, RequestUrls) {
    // The address is awkward on purpose: upper-case host, a slash after the file name, a fragment,
    // and a client parameter of its own. The foreign parameter "keep" must survive, while
    // "client=old" must be replaced, not joined by a second value.
    const auto url = buildHostedOssRequestUri(
        QStringLiteral("https://OSS.example.com/m.json/?keep=1&client=old#frag"), "5-1", "windows");
    ASSERT_TRUE(url);
    EXPECT_EQ(url->host(), "oss.example.com");
    EXPECT_FALSE(url->hasFragment());
    const QUrlQuery query(*url);
    EXPECT_EQ(query.queryItemValue("keep"), "1");
    EXPECT_EQ(query.allQueryItemValues("client"), QStringList{"windows"});
    EXPECT_EQ(query.queryItemValue("__nocache"), "5-1");
    EXPECT_FALSE(buildHostedOssRequestUri("http://oss.example.com/m.json", "1", "windows"));
    // The value has the form of two parts joined by a dash, and section('-', 1) reads what follows
    // the first dash. That part grows by one per call, so two requests made in the same instant
    // still get different addresses.
    const QString first = nextHostedOssCacheBust();
    const QString second = nextHostedOssCacheBust();
    EXPECT_EQ(second.section('-', 1).toLongLong(), first.section('-', 1).toLongLong() + 1);
    // The name is trimmed and lower-cased first; a system without a manifest entry of its own,
    // such as "linux", asks as "windows".
    EXPECT_EQ(hostedOssClientForOperatingSystem(" macOS "), "macos");
    EXPECT_EQ(hostedOssClientForOperatingSystem("linux"), "windows");
}

// Discovery end to end against the independent object storage and gateway.
class DiscoveryTest : public ::testing::Test {
protected:
    // A skip or a fatal failure here keeps the test body from running, so the tests may rely on a
    // listening peer. The test authority is trusted before the first request, as the peer is
    // reached over HTTPS.
    void SetUp() override {
        if (!test::peerAvailable()) {
            GTEST_SKIP() << "/usr/bin/python3 is missing (scripts/setup installs it)";
        }
        test::trustTestCertificateAuthority();
        ASSERT_GT(m_peer.port(), 0) << m_peer.errors().toStdString();
    }

    // Every discovery made here writes to the fixture's runtime, which outlives it. The factory
    // returns a null fallback, so no built-in proxy can rescue a failed probe and the outcomes
    // depend on the peer alone. The pool key is a recognisable value that the last test looks for.
    HostedApiDiscovery discovery(const HostedSiteConfig& site) {
        HostedApiDiscoveryOptions options;
        options.config = site;
        options.runtime = &m_runtime;
        options.fallbackFactory = [] { return std::shared_ptr<BuiltinSsHostedRequestFallback>(); };
        options.ipPoolPublicKey = QStringLiteral("brand-public-key");
        return HostedApiDiscovery(options);
    }

    QString oss(const char* name) const {
        return m_peer.url(QStringLiteral("/oss/") + QString::fromUtf8(name));
    }

    test::PeerServer m_peer{QStringLiteral("self")};
    HostedConfigRuntime m_runtime;
};

// The good endpoint stands last, behind one that does not answer and one whose content was
// altered. The refresh can only finish in time if it does not wait for the first, and can only be
// right if it passes over the second.
TEST_F(DiscoveryTest, TheAuthenticManifestWinsOverAHangingAndATamperedOne) {
    const HostedSiteConfig site =
        discoverySite({oss("hang"), oss("tampered"), oss("valid")}, true, false);
    auto run = discovery(site);
    // Counts change events; the listener holds it by reference, so it has to stay in scope for the
    // whole refresh.
    int published = 0;
    auto subscription =
        m_runtime.changes().listen([&](const HostedResolvedConfig&) { ++published; });
    QElapsedTimer clock;
    clock.start();
    const auto resolved = test::await(run.refreshRuntime());
    // The hanging endpoint was cancelled, not waited for.
    EXPECT_LT(clock.elapsed(), 7000);
    ASSERT_TRUE(resolved);
    EXPECT_FALSE(run.lastFailureKind());
    // The manifest names the peer itself, whose gateway answers the probe.
    EXPECT_EQ(resolved->apiBaseUrl(), m_peer.url());
    EXPECT_EQ(resolved->trustedApiBaseUrls(), QStringList{m_peer.url()});
    EXPECT_TRUE(resolved->remoteLoaded());
    EXPECT_FALSE(resolved->showSsNodes());
    EXPECT_EQ(resolved->website(), "https://www.example.com");
    // What the caller gets and what the runtime now holds must be the same, announced by a single
    // event rather than one per step.
    EXPECT_EQ(m_runtime.current(), *resolved);
    EXPECT_EQ(published, 1);
}

TEST_F(DiscoveryTest, FailureKindsAreRecordedAndNothingIsPublished) {
    // Taken before any refresh, to be compared after each failure: a failed discovery must leave
    // the running configuration as it was.
    const HostedResolvedConfig before = m_runtime.current();
    // Every endpoint fails: tampered, unsealed on a site that requires the Zovik seal, and HTML.
    auto all = discovery(discoverySite({oss("tampered"), oss("clear"), oss("html")}, true, true));
    EXPECT_FALSE(test::await(all.refreshRuntime()));
    EXPECT_EQ(all.lastFailureKind(), HostedDiscoveryFailureKind::ossEndpointsUnavailable);
    EXPECT_EQ(m_runtime.current(), before);

    // One endpoint that hangs, bounded by the caller's limit.
    auto hanging = discovery(discoverySite({oss("hang")}, true, false));
    // No manifest is passed in, so one has to be fetched, and 500 ms bounds the wait. Running out
    // of time yields an empty result and the same failure kind as endpoints that answer badly.
    EXPECT_FALSE(test::await(hanging.refreshRuntime(std::nullopt, false, 500ms)));
    EXPECT_EQ(hanging.lastFailureKind(), HostedDiscoveryFailureKind::ossEndpointsUnavailable);

    // Discovery switched off: nothing fetched, nothing recorded.
    HostedSiteConfig off = discoverySite({oss("valid")}, true, false);
    // The endpoint itself works, so the empty result can come only from the switch.
    off.ossDiscoveryEnabled = false;
    auto disabled = discovery(off);
    EXPECT_FALSE(test::await(disabled.refreshRuntime()));
    EXPECT_FALSE(disabled.lastFailureKind());
    EXPECT_EQ(m_runtime.current(), before);
}

// Manifests are handed to refreshRuntime directly, which skips the download and leaves the API
// probe as the thing under test.
TEST_F(DiscoveryTest, UnreachableApiStillPublishesTheFirstCandidate) {
    // Port 0 lets the system choose a free port; once closed, nothing listens there and
    // connections are refused. The port must be read before close(), after which serverPort()
    // returns 0.
    QTcpServer closed;
    closed.listen(QHostAddress::LocalHost, 0);
    const QString dead = QStringLiteral("https://localhost:%1").arg(closed.serverPort());
    closed.close();
    HostedOssManifest manifest;
    manifest.status = 1;
    manifest.urls = {dead};
    manifest.builtinProxy.enabled = true; // port 0: nothing to probe through
    auto withGateway = discovery(discoverySite({}, true, false));
    const auto resolved = test::await(withGateway.refreshRuntime(manifest));
    ASSERT_TRUE(resolved);
    EXPECT_EQ(resolved->apiBaseUrl(), dead);
    EXPECT_EQ(withGateway.lastFailureKind(),
              HostedDiscoveryFailureKind::gatewayEndpointsUnavailable);
    // The failure is recorded, yet the address is published all the same, unlike a failed
    // download, which leaves the runtime alone.
    EXPECT_EQ(m_runtime.current(), *resolved);

    // Same dead address without a gateway key: the configuration is still returned, but the
    // failure kind names the API and the built-in proxy instead of the gateway.
    auto direct = discovery(discoverySite({}, false, false));
    EXPECT_TRUE(test::await(direct.refreshRuntime(manifest)));
    EXPECT_EQ(direct.lastFailureKind(), HostedDiscoveryFailureKind::apiAndBuiltinUnavailable);

    // Probed directly (no gateway key): the peer's guest configuration answers.
    manifest.urls = {m_peer.url("/")};
    // The same discovery object is used again, so the success also has to clear the failure kind
    // left by the previous run.
    EXPECT_EQ(test::await(direct.refreshRuntime(manifest))->apiBaseUrl(), m_peer.url());
    EXPECT_FALSE(direct.lastFailureKind());

    // Not usable: only unsafe URLs.
    manifest.urls = {QStringLiteral("http://api.example.com")};
    // A plain HTTP address is dropped, which leaves no candidate. This counts as a failure of the
    // manifest source, although no storage endpoint was asked.
    EXPECT_FALSE(test::await(direct.refreshRuntime(manifest)));
    EXPECT_EQ(direct.lastFailureKind(), HostedDiscoveryFailureKind::ossEndpointsUnavailable);
}

// The update check's discovery: the release of this platform from the manifest, which is also
// applied to the runtime, unless the site settings changed since the discovery was made.
TEST_F(DiscoveryTest, TheUpdateCheckReadsTheReleaseAndAppliesTheManifestToItsOwnSite) {
    const HostedSiteConfig site = discoverySite({oss("valid")}, true, false);
    HostedApiDiscoveryOptions options;
    options.runtime = &m_runtime;
    options.fallbackFactory = [] { return std::shared_ptr<BuiltinSsHostedRequestFallback>(); };
    // The options carry no site settings yet, so the discovery takes them from the runtime, which
    // therefore must be configured first.
    m_runtime.configure(site);
    ASSERT_FALSE(m_runtime.remoteLoaded());

    // The manifest offers 1.2.3 without force: 1.2.0 is told of an optional update, and 1.2.3
    // further down is up to date.
    const HostedClientUpdateResult newer =
        test::await(checkHostedClientUpdate("1.2.0", makeHostedClientUpdateDiscovery(options)));
    EXPECT_EQ(newer.status, HostedClientUpdateStatus::updateAvailable);
    ASSERT_TRUE(newer.version);
    EXPECT_EQ(newer.version->version, "1.2.3");
    EXPECT_EQ(newer.version->downloadUrl, "https://download.example.com/client");
    EXPECT_FALSE(newer.mandatory);
    EXPECT_TRUE(m_runtime.remoteLoaded());
    EXPECT_EQ(m_runtime.apiBaseUrl(), m_peer.url());

    EXPECT_EQ(
        test::await(checkHostedClientUpdate("1.2.3", makeHostedClientUpdateDiscovery(options)))
            .status,
        HostedClientUpdateStatus::upToDate);

    // Made for the site, applied after the settings moved on: the release is read, the
    // runtime keeps its own settings.
    HostedSiteConfig moved = site;
    // Changing the website alone is enough for the two settings to count as different.
    moved.website = QStringLiteral("https://moved.example.com");
    options.config = site;
    // Must be made before the runtime is configured with the moved settings; made afterwards, it
    // would not be out of date in the way this case needs.
    auto stale = makeHostedClientUpdateDiscovery(options);
    m_runtime.configure(moved);
    EXPECT_EQ(test::await(checkHostedClientUpdate("1.0.0", stale)).status,
              HostedClientUpdateStatus::updateAvailable);
    // It was true after the first check. Configuring the new settings dropped the loaded state,
    // and the late manifest did not bring it back.
    EXPECT_FALSE(m_runtime.remoteLoaded());
    EXPECT_EQ(m_runtime.site(), moved);

    // Discovery switched off: no check was possible.
    HostedSiteConfig off = site;
    // The result must be "unavailable" and not "up to date", since nothing was compared.
    off.ossDiscoveryEnabled = false;
    options.config = off;
    EXPECT_EQ(
        test::await(checkHostedClientUpdate("1.0.0", makeHostedClientUpdateDiscovery(options)))
            .status,
        HostedClientUpdateStatus::unavailable);
}

TEST_F(DiscoveryTest, ZovikSealedManifestAndTheBrandsPoolKey) {
    ZovikKeyScope key;
    auto run = discovery(discoverySite({oss("zovik")}, false, true));
    // Fetches and opens the manifest without applying it, so it can be altered below and resolved
    // by hand.
    const auto manifest = test::await(run.fetchManifest());
    ASSERT_TRUE(manifest);
    EXPECT_EQ(parseHostedApiBaseUrls(*manifest), QStringList{m_peer.url()});

    // A site that requires the envelope refuses the same document in clear.
    auto clear = discovery(discoverySite({oss("clear")}, false, true));
    // fetchManifest reports the refusal by throwing, whereas refreshRuntime returns an empty
    // result and records a failure kind.
    EXPECT_THROW(test::await(clear.fetchManifest()), StateError);

    HostedOssManifest withPool = *manifest;
    // The manifest brings its own public key for the pool. The resolved configuration must hold
    // the brand's key from the options instead, so a publisher cannot choose the key.
    withPool.ipPool = {QStringLiteral("https://pool.example.com/p.json"),
                       QStringLiteral("publisher-chosen-key"), QStringLiteral("k1")};
    withPool.ipPoolEnabled = true;
    // Two further trusted addresses go in. The peer's is already in the manifest and differs by a
    // trailing slash only, so it is merged; the list keeps the manifest's address first and the
    // extra one after it, without its slash.
    const HostedResolvedConfig resolved = test::await(run.resolveManifest(
        withPool, {QStringLiteral("https://extra.example.com/"), m_peer.url("/")}));
    EXPECT_EQ(resolved.ipPool().publicKey, "brand-public-key");
    EXPECT_TRUE(resolved.ipPoolEnabled());
    EXPECT_EQ(resolved.trustedApiBaseUrls(),
              (QStringList{m_peer.url(), QStringLiteral("https://extra.example.com")}));
}

} // namespace
} // namespace app
