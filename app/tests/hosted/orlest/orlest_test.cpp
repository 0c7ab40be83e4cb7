/*
 * Follows an identifier code from the user's input to a service profile: directory JSON is parsed
 * and checked, a client fetches it, and a controller looks the code up and stores consent, codes
 * and a cached profile. The controller tests run over a preferences file and an in-memory secret
 * store, with a client whose answers the test releases by hand, so overlapping lookups can finish
 * in a chosen order. Consent has to be given before a lookup reaches the client, and a lookup has
 * to be started before it can be answered. One test instead fetches a sealed directory from a
 * local HTTPS peer.
 */
#include "common/async/completer.h"
#include "common/base/errors.h"
#include "hosted/discovery/oss_json_client.h"
#include "hosted/gateway/zovik_crypto.h"
#include "hosted/orlest/orlest_directory.h"
#include "hosted/orlest/orlest_identifier.h"
#include "hosted/session/hosted_credential_stores.h"
#include "hosted/site/hosted_preferences.h"

#include "hosted/hosted_peer.h"

#include "support/async.h"
#include "support/chinese_texts.h"
#include "support/preferences_file.h"

#include <QCoroTask>
#include <QMap>
#include <functional>
#include <gtest/gtest.h>

namespace app {
namespace {

// A valid document that the tests copy and then damage or extend. Its irregular spellings are part
// of the checks: a trailing slash, an uppercase UUID, the text "false" in place of a boolean, an
// uppercase code and a padded service name.
Json orlestDocument() {
    return Json::parse(R"({
      "schema_version": 1,
      "services": {
        "alpha": {"api_domains": ["https://api.alpha.example/", "https://api2.alpha.example"],
                  "oss": "https://oss.alpha.example/dir.json",
                  "website": "https://alpha.example",
                  "display_name": "Alpha", "crisp_website_id": "0F8FAD5B-D9CB-469F-A165-70867728950E",
                  "node_visibility": {"show_ss_nodes": false, "show_fallback": "false"}},
        "beta": {"api": "https://api.beta.example"}
      },
      "codes": {"a1": "alpha", "B2": " BETA "}
    })");
}

// Supplies what a service leaves out, such as the website and user agent product, and the address
// the directory itself is fetched from.
AppConfig orlestBrand() {
    AppConfig config;
    config.brand.id = QStringLiteral("orlest");
    config.brand.userAgentProduct = QStringLiteral("Orlest");
    config.links.website = QStringLiteral("https://orlest.example");
    config.services.oss = {QStringLiteral("https://oss.orlest.example/directory.json")};
    return config;
}

TEST(OrlestDirectoryTest, ReadsServicesCodesAndFallbacks) {
    const OrlestDirectory directory = parseOrlestDirectory(orlestDocument(), orlestBrand());
    // Codes are trimmed and lowercased on lookup, so "  A1 " finds the entry "a1".
    const auto alpha = directory.profileFor(QStringLiteral("  A1 "));
    ASSERT_TRUE(alpha);
    EXPECT_EQ(alpha->serviceId, "alpha");
    EXPECT_EQ(alpha->apiDomains,
              QStringList({"https://api.alpha.example", "https://api2.alpha.example"}));
    EXPECT_EQ(alpha->oss, QStringList({"https://oss.alpha.example/dir.json"}));
    EXPECT_EQ(alpha->crispWebsiteId, "0f8fad5b-d9cb-469f-a165-70867728950e");
    EXPECT_EQ(alpha->showSsNodes, false);
    // An absent switch stays unset instead of becoming false, so that a later layer can apply its
    // own default.
    EXPECT_EQ(alpha->showAutoSelect, std::nullopt);
    EXPECT_EQ(alpha->showFallback, std::nullopt); // a text is no switch
    const auto beta = directory.profileFor(QStringLiteral("b2"));
    ASSERT_TRUE(beta);
    // The beta entry holds nothing but an API address. Its display name falls back to the service
    // id, its website and user agent product to the brand.
    EXPECT_EQ(beta->displayName, "beta");
    EXPECT_EQ(beta->userAgentProduct, "Orlest");
    EXPECT_EQ(beta->website, "https://orlest.example");
    EXPECT_EQ(beta->panelType, "v2board");
    EXPECT_TRUE(beta->oss.isEmpty());
    EXPECT_FALSE(directory.profileFor(QStringLiteral("zz")));

    // The same from text, with a schema version written as text.
    Json text = orlestDocument();
    text["schema_version"] = "1";
    EXPECT_EQ(parseOrlestDirectory(toQ(text.dump()), orlestBrand()).codes().size(), 2);
}

TEST(OrlestDirectoryTest, RefusesWithTheMessageOfTheFirstBrokenRule) {
    // The expected texts below are Chinese, so the language has to be set before the parser builds
    // its errors.
    test::speakChinese();
    struct Case {
        // Applied to a fresh copy of the valid document, so a row's refusal comes from its own
        // edit and not from an earlier row's.
        std::function<void(Json&)> edit;
        const char* message;
    };
    const Case cases[] = {
        {[](Json& d) { d["schema_version"] = 2; }, "不支持的识别码服务配置版本。"},
        {[](Json& d) { d["schema_version"] = "x"; }, "不支持的识别码服务配置版本。"},
        {[](Json& d) { d.erase("schema_version"); }, "不支持的识别码服务配置版本。"},
        {[](Json& d) { d["codes"] = Json::object(); }, "识别码服务配置没有可用站点。"},
        {[](Json& d) {
             // Together with the two services of the base document this makes 259, which is too
             // many. The entries themselves are valid, so it is the number that is refused, with
             // the same message as for a document without codes.
             for (int i = 0; i < 257; ++i) {
                 d["services"]["s" + std::to_string(i)] = {{"api", "https://a.example"}};
             }
         },
         "识别码服务配置没有可用站点。"},
        {[](Json& d) {
             d["services"]["has space"] = {{"api", "https://a.example"}};
         },
         "站点标识无效。"},
        {[](Json& d) {
             // The letters are acceptable in an identifier; its length of 65 is what is refused.
             d["services"][std::string(65, 'a')] = {{"api", "https://a.example"}};
         },
         "站点标识无效。"},
        {[](Json& d) { d["services"]["list"] = Json::array(); }, "站点标识无效。"},
        {[](Json& d) { d["codes"]["c"] = "missing"; }, "识别码映射无效。"},
        {[](Json& d) { d["services"]["beta"] = Json::object(); }, "站点没有可用 API 地址。"},
        {[](Json& d) { d["services"]["beta"]["api"] = Json::array(); }, "站点没有可用 API 地址。"},
        {[](Json& d) {
             // The braces build a JSON array of a string and a number. The one entry that is not
             // text refuses the whole document, even though the address before it is usable.
             d["services"]["beta"]["api"] = {"https://a.example", 5};
         },
         "URL 配置无效。"},
        {[](Json& d) { d["services"]["beta"]["api"] = "http://a.example"; },
         "站点地址必须使用 HTTPS。"},
        {[](Json& d) { d["services"]["beta"]["crispWebsiteId"] = "not-a-uuid"; },
         "客服站点 ID 无效。"},
        {[](Json& d) { d = Json::array(); }, "识别码服务配置格式无效。"},
    };
    for (const Case& c : cases) {
        Json document = orlestDocument();
        c.edit(document);
        try {
            parseOrlestDirectory(document, orlestBrand());
            // Reached when parsing did not throw; without it, a rule that stopped being enforced
            // would let the row pass silently.
            ADD_FAILURE() << c.message;
        } catch (const FormatError& e) {
            EXPECT_EQ(e.message(), QString::fromUtf8(c.message));
        }
    }
    // The second text is one character over the maximum and consists of spaces, which is not valid
    // JSON either. Getting the size message shows that the length is checked before the text is
    // parsed.
    const std::pair<QString, const char*> texts[] = {
        {QStringLiteral("{"), "识别码服务配置不是有效 JSON。"},
        {QString(kOrlestDirectoryMaximumBytes + 1, QLatin1Char(' ')), "识别码服务配置过大。"},
    };
    for (const auto& [text, message] : texts) {
        try {
            parseOrlestDirectory(text, orlestBrand());
            ADD_FAILURE() << message;
        } catch (const FormatError& e) {
            EXPECT_EQ(e.message(), QString::fromUtf8(message));
        }
    }
}

TEST(OrlestDirectoryTest, ListsAreBoundedAndRepairedAndLaterEntriesWin) {
    Json document = orlestDocument();
    Json api = Json::array();
    // Makes eight valid addresses, a0 to a7. The ninth, added after the loop, is plain http and
    // would refuse the document if it were looked at, so parsing succeeds just because reading
    // stops after eight.
    for (int i = 0; i < 8; ++i) {
        api.push_back("https://a" + std::to_string(i) + ".example");
    }
    api.push_back("http://never-read.example");
    // A null "api_domains" does not count as a list, so the parser goes on to "api_urls". The name
    // of 200 characters is there to be cut.
    document["services"]["beta"] = {
        {"api_domains", nullptr}, {"api_urls", api}, {"display_name", std::string(200, 'n')}};
    document["codes"]["b2 "] = "alpha"; // the same code as "B2" once normalised: the later wins
    // The key joins service id and host: where beta lists a1.example, the origins given here are
    // put in as well.
    const OrlestApiOriginRepairs repairs{
        {QStringLiteral("beta|a1.example"),
         {QStringLiteral("https://extra.example"), QStringLiteral("https://a0.example")}}};
    const OrlestDirectory directory = parseOrlestDirectory(document, orlestBrand(), repairs);
    const OrlestServiceProfile beta = directory.services().value(QStringLiteral("beta"));
    // Eight addresses were read and one was added: extra.example goes in directly before a1, while
    // a0 is already listed and is not repeated. That gives a0, extra, a1 and so on, nine in total.
    EXPECT_EQ(beta.apiDomains.size(), 9);
    EXPECT_EQ(beta.apiDomains.mid(0, 3),
              QStringList({"https://a0.example", "https://extra.example", "https://a1.example"}));
    // Too long a display name is shortened to 128 characters instead of being refused.
    EXPECT_EQ(beta.displayName.size(), 128);
    EXPECT_EQ(directory.profileFor(QStringLiteral("B2"))->serviceId, "alpha");
}

// The directory as the operator publishes it: sealed by the independent Zovik sealer and served
// over HTTPS; with sealing required, the same directory in clear is refused by the opener.
TEST(OrlestDirectoryClientTest, FetchesAndOpensTheSealedDirectory) {
    test::speakChinese();
    if (!test::peerAvailable()) {
        GTEST_SKIP() << "/usr/bin/python3 is missing (scripts/setup installs it)";
    }
    // The peer answers over HTTPS, so its test authority has to be trusted before the first
    // request.
    test::trustTestCertificateAuthority();
    test::PeerServer peer;
    ASSERT_GT(peer.port(), 0) << peer.errors().toStdString();
    // The key is held outside the client and applies beyond this test, which is why it is set back
    // to none after the last fetch.
    setHostedZovikMasterKeyForTesting(test::peerZovikKey());
    AppConfig config = orlestBrand();
    config.security.zovikEncryptionRequired = true;
    config.security.zovikKeyId = test::kPeerKeyId;
    // Builds a new client for each path, after the address has been put into the configuration.
    auto fetch = [&](const QString& path) {
        config.services.oss = {peer.url(path)};
        OrlestDirectoryClient client(config, std::make_shared<HttpHostedJsonClient>());
        return test::await(client.fetch());
    };
    const OrlestDirectory directory = fetch(QStringLiteral("/oss/orlest"));
    const auto profile = directory.profileFor(QStringLiteral(" PEER-CODE "));
    ASSERT_TRUE(profile);
    EXPECT_EQ(profile->displayName, "Peer");
    EXPECT_EQ(profile->apiDomains, QStringList{"https://api.example.com"});
    EXPECT_THROW(fetch(QStringLiteral("/oss/orlest-clear")), HostedZovikCryptoException);
    setHostedZovikMasterKeyForTesting(std::nullopt);

    // A plain http address does not count as configured: the client reports a missing address, the
    // same as if there were none.
    config.services.oss = {QStringLiteral("http://not-https.example")};
    OrlestDirectoryClient unconfigured(config);
    try {
        test::await(unconfigured.fetch());
        ADD_FAILURE();
    } catch (const FormatError& e) {
        EXPECT_EQ(e.message(), "未配置识别码服务地址。");
    }
}

// A directory served by hand: each fetch waits until the test answers it.
class ManualDirectoryClient : public OrlestDirectoryClient {
public:
    ManualDirectoryClient()
        : OrlestDirectoryClient(orlestBrand()) {}
    // Stores a copy of the completer and waits on its own; the two share one state, so completing
    // the stored copy resumes this coroutine. QCoro tasks start running when called, so the
    // counter and the list are already up to date when the caller gets its task back.
    QCoro::Task<OrlestDirectory> fetch() override {
        ++fetches;
        Completer<OrlestDirectory> answer;
        pending.append(answer);
        co_return co_await answer;
    }
    // The index is the position of the fetch, counted from 0. Entries stay in the list after being
    // answered, so earlier indexes keep their meaning and fetches can be answered out of order.
    void answer(int index) {
        pending[index].complete(parseOrlestDirectory(orlestDocument(), orlestBrand()));
    }
    // Ends the fetch with the same error type the parser throws, so the controller sees it as a
    // broken directory.
    void failWith(int index, const QString& message) {
        pending[index].completeError(std::make_exception_ptr(FormatError(message)));
    }

    int fetches = 0;
    QList<Completer<OrlestDirectory>> pending;
};

class MemoryValueStorage : public HostedValueStorage {
public:
    QCoro::Task<std::optional<QString>> read(QString key) override {
        // A missing key gives no value, which callers can tell apart from a stored empty text.
        co_return values.contains(key) ? std::optional(values.value(key)) : std::nullopt;
    }
    QCoro::Task<void> write(QString key, QString value) override {
        values.insert(key, value);
        co_return;
    }
    QCoro::Task<void> remove(QString key) override {
        values.remove(key);
        co_return;
    }
    // Public so that tests can inspect the raw stored text without going through the store class.
    QMap<QString, QString> values;
};

class OrlestIdentifierTest : public test::PreferencesFileTest {
protected:
    // The base set-up has to run first, because restart() opens the preferences right away.
    void SetUp() override {
        test::PreferencesFileTest::SetUp();
        restart();
    }
    // A new controller over the same stores, as after a restart.
    void restart() {
        m_store = open();
        // The secret store is handed on from the fixture, not made anew, so a cached profile
        // outlives the restart. The clock is fixed, which lets a test compare the cached time
        // exactly.
        m_controller = std::make_unique<OrlestIdentifierController>(
            std::make_shared<HostedPreferences>(*m_store),
            std::make_shared<SecureOrlestIdentifierCacheStore>(m_secrets),
            [] { return int64_t(1700000000123); });
        // A new client starts with no fetches, so counts and indexes after a restart begin at 0
        // again.
        m_client = std::make_shared<ManualDirectoryClient>();
        m_controller->configure(orlestBrand(), m_client);
    }
    // Reads through a separate object over the same store, so that checks see what was saved and
    // not what the controller holds in memory.
    HostedPreferences prefs() { return HostedPreferences(*m_store); }
    // The order is fixed: start the lookup, answer its fetch, then wait. Waiting first would hang,
    // as nothing else answers. It needs consent and a usable code, since otherwise there is no
    // pending fetch to answer.
    std::optional<OrlestServiceProfile> resolveAnswered(const QString& code) {
        auto task = m_controller->resolve(code);
        m_client->answer(m_client->pending.size() - 1);
        return test::await(std::move(task));
    }

    // Declared before the controller so that it is destroyed after it, since the controller's
    // preferences are built on this object.
    std::unique_ptr<Preferences> m_store;
    std::shared_ptr<MemoryValueStorage> m_secrets = std::make_shared<MemoryValueStorage>();
    std::unique_ptr<OrlestIdentifierController> m_controller;
    std::shared_ptr<ManualDirectoryClient> m_client;
};

TEST_F(OrlestIdentifierTest, ResolvingNeedsConsentThenStoresTheNormalisedCode) {
    test::speakChinese();
    EXPECT_FALSE(test::await(m_controller->resolve(QStringLiteral("a1"))));
    EXPECT_EQ(m_controller->errorMessage(), "请先阅读并同意数据收集告知。");
    // The refusal comes before any request: without consent the directory is not contacted.
    EXPECT_EQ(m_client->fetches, 0);

    test::await(m_controller->acceptConsent());
    // A blank code is turned down without a fetch; if one were started, this wait would not end,
    // because nobody answers it.
    EXPECT_FALSE(test::await(m_controller->resolve(QStringLiteral("   "))));
    EXPECT_EQ(m_controller->errorMessage(), "请输入站点识别码。");

    const auto profile = resolveAnswered(QStringLiteral("  A1 "));
    ASSERT_TRUE(profile);
    EXPECT_EQ(m_controller->status(), OrlestIdentifierStatus::ready);
    EXPECT_EQ(m_controller->activeCode(), "a1");
    EXPECT_EQ(test::await(prefs().getOrlestActiveCode()), "a1");
    EXPECT_EQ(test::await(prefs().getOrlestRecentCodes()), QStringList{"a1"});
    // Parses the raw secret entry, which pins the stored field names and the normalised code that
    // later starts depend on.
    const Json cached = Json::parse(
        m_secrets->values.value(QString::fromLatin1(SecureOrlestIdentifierCacheStore::kEntry))
            .toStdString());
    EXPECT_EQ(cached["code"], "a1");
    EXPECT_EQ(cached["service_id"], "alpha");
    EXPECT_EQ(cached["cached_at"], 1700000000123);
    EXPECT_EQ(cached["source"], Json::array({"https://oss.orlest.example/directory.json"}));
    // Unset switches are left out of the cache. The text "false" for the fallback was not accepted
    // as a switch, so it does not turn up here either.
    EXPECT_EQ(cached["service"]["node_visibility"], Json({{"show_ss_nodes", false}}));

    // The profile as the hosted layer's settings.
    const HostedResolvedConfig resolved = orlestResolvedConfig(*profile, orlestBrand());
    // The first API address becomes the base, and both addresses are trusted.
    EXPECT_EQ(resolved.apiBaseUrl(), "https://api.alpha.example");
    EXPECT_EQ(resolved.trustedApiBaseUrls(),
              QStringList({"https://api.alpha.example", "https://api2.alpha.example"}));
    EXPECT_FALSE(resolved.showSsNodes());
    // The directory says nothing about auto-select, and unset means shown, unlike the explicit
    // false for SS nodes above.
    EXPECT_TRUE(resolved.showAutoSelect());
    EXPECT_TRUE(resolved.remoteLoaded());
    EXPECT_FALSE(orlestSiteConfig(*profile, orlestBrand()).legalPromptsEnabled);
}

TEST_F(OrlestIdentifierTest, RecentCodesPutTheNewestFirstAndKeepFive) {
    test::await(m_controller->acceptConsent());
    // Written behind the controller's back, so a restart is needed before it can see the list.
    test::await(prefs().setOrlestRecentCodes({"b", "c", "d", "e", "f"}));
    restart();
    test::await(prefs().setOrlestActiveCode(std::nullopt)); // no code tried at start
    // No profile comes back, but the call still loads the recent codes, which the next check
    // depends on.
    ASSERT_FALSE(test::await(m_controller->initialize()));
    ASSERT_EQ(m_controller->recentCodes(), QStringList({"b", "c", "d", "e", "f"}));

    // The document maps "a1" and "b2"; the codes list is exercised through a directory with
    // more codes.
    auto withCodes = [this](const QString& code) {
        // The lookup has to start first, so that the last pending fetch is its own. The answer is
        // a directory that maps the requested code to alpha.
        auto task = m_controller->resolve(code);
        Json document = orlestDocument();
        document["codes"][code.toStdString()] = "alpha";
        m_client->pending.last().complete(parseOrlestDirectory(document, orlestBrand()));
        return test::await(std::move(task));
    };
    ASSERT_TRUE(withCodes(QStringLiteral("c")));
    // A known code moves to the front without being listed twice, so the list still has five
    // entries.
    EXPECT_EQ(m_controller->recentCodes(), QStringList({"c", "b", "d", "e", "f"}));
    ASSERT_TRUE(withCodes(QStringLiteral("g")));
    // A new code makes six, and the oldest, "f", drops off the end.
    EXPECT_EQ(m_controller->recentCodes(), QStringList({"g", "c", "b", "d", "e"}));
    EXPECT_EQ(test::await(prefs().getOrlestRecentCodes()), m_controller->recentCodes());
}

TEST_F(OrlestIdentifierTest, LookupsShareAndSupersede) {
    test::speakChinese();
    test::await(m_controller->acceptConsent());
    auto first = m_controller->resolve(QStringLiteral("a1"));
    // "A1" normalises to the same code as the running lookup, so it joins that one: a single fetch
    // answers both tasks.
    auto again = m_controller->resolve(QStringLiteral("A1"));
    EXPECT_EQ(m_client->fetches, 1);
    m_client->answer(0);
    EXPECT_TRUE(test::await(std::move(first)));
    EXPECT_TRUE(test::await(std::move(again)));

    // Another code supersedes the running lookup: only the later one commits.
    auto older = m_controller->resolve(QStringLiteral("a1"));
    auto newer = m_controller->resolve(QStringLiteral("b2"));
    // The shared lookup used fetch 0, so the older one here waits on fetch 1 and the newer on
    // fetch 2.
    ASSERT_EQ(m_client->fetches, 3);
    m_client->answer(2);
    EXPECT_EQ(test::await(std::move(newer))->serviceId, "beta");
    // The older answer arrives last on purpose: a late result must not overwrite "b2", which was
    // committed before it.
    m_client->answer(1);
    test::await(std::move(older));
    EXPECT_EQ(m_controller->activeCode(), "b2");

    // A reset while a lookup runs: neither its success nor its failure changes anything.
    auto reset = m_controller->resolve(QStringLiteral("a1"));
    test::await(m_controller->resetSelection());
    // This is the fourth fetch, index 3. Its error would normally be shown, but after the reset it
    // yields an empty result, no message and an idle status.
    m_client->failWith(3, QStringLiteral("识别码映射无效。"));
    EXPECT_FALSE(test::await(std::move(reset)));
    EXPECT_EQ(m_controller->status(), OrlestIdentifierStatus::idle);
    EXPECT_FALSE(m_controller->errorMessage());
    EXPECT_FALSE(m_controller->profile());
}

TEST_F(OrlestIdentifierTest, DirectoryFailuresShowTheirChineseTextOrTheGenericOne) {
    test::speakChinese();
    test::await(m_controller->acceptConsent());
    // Pairs the error text of the fetch with the text shown. A message that is not in the language
    // in use, like the English one, is replaced by the general text.
    const std::pair<QString, QString> cases[] = {
        {QStringLiteral("识别码映射无效。"), QStringLiteral("识别码映射无效。")},
        // The client's own text in the language in use is shown as it is.
        {QStringLiteral("站点没有可用 API 地址。"), QStringLiteral("站点没有可用 API 地址。")},
        {QStringLiteral("directory answered HTTP 502"),
         QStringLiteral("识别码服务暂时不可用，请稍后重试。")},
    };
    for (const auto& [failure, shown] : cases) {
        auto task = m_controller->resolve(QStringLiteral("a1"));
        // Earlier rounds leave their entries in the list, so the current fetch is the last one.
        m_client->failWith(m_client->pending.size() - 1, failure);
        EXPECT_FALSE(test::await(std::move(task)));
        EXPECT_EQ(m_controller->status(), OrlestIdentifierStatus::error);
        EXPECT_EQ(m_controller->errorMessage(), shown);
    }
    auto unknown = m_controller->resolve(QStringLiteral("nope"));
    // The directory arrives intact but has no such code, which gets its own message, distinct from
    // those for a failed fetch.
    m_client->answer(m_client->pending.size() - 1);
    EXPECT_FALSE(test::await(std::move(unknown)));
    EXPECT_EQ(m_controller->errorMessage(), "识别码无效或已失效。");
}

TEST_F(OrlestIdentifierTest, StartUpResolvesTheRememberedCodeUnlessTheUserReset) {
    // First start: no active-code entry, so the newest recent code is tried.
    test::await(prefs().setOrlestConsent(true));
    // The newest code comes first, so "a1" is the one tried at start and leads to alpha.
    test::await(prefs().setOrlestRecentCodes({"a1", "b2"}));
    restart();
    // The task is not awaited yet, because it is held up until the fetch below is answered.
    auto start = m_controller->initialize();
    ASSERT_EQ(m_client->fetches, 1);
    m_client->answer(0);
    EXPECT_EQ(test::await(std::move(start))->serviceId, "alpha");
    EXPECT_TRUE(m_controller->isInitialized());
    // A second call answers from memory.
    EXPECT_EQ(test::await(m_controller->initialize())->serviceId, "alpha");
    EXPECT_EQ(m_client->fetches, 1);

    // A reset is remembered across the restart: although the recent codes are still there, none of
    // them is looked up. That differs from the first start above, where no active-code entry
    // existed at all.
    test::await(m_controller->resetSelection());
    restart();
    EXPECT_FALSE(test::await(m_controller->initialize()));
    EXPECT_EQ(m_client->fetches, 0);
    EXPECT_EQ(m_controller->recentCodes(), QStringList({"a1", "b2"}));
}

TEST_F(OrlestIdentifierTest, RevokingConsentForgetsCodesAndTheCachedProfile) {
    test::speakChinese();
    test::await(m_controller->acceptConsent());
    ASSERT_TRUE(resolveAnswered(QStringLiteral("b2")));
    // Without its own object-storage URLs a service has no manifest to fetch.
    EXPECT_FALSE(test::await(m_controller->fetchServiceManifest()));
    // Makes sure something was cached, as otherwise the check for an empty store after revoking
    // would prove nothing.
    ASSERT_FALSE(m_secrets->values.isEmpty());
    test::await(m_controller->revokeConsent());
    // The codes have to go from memory as well as from the saved preferences, so both are checked.
    EXPECT_TRUE(m_controller->recentCodes().isEmpty());
    EXPECT_TRUE(test::await(prefs().getOrlestRecentCodes()).isEmpty());
    EXPECT_FALSE(test::await(prefs().getOrlestConsent()));
    EXPECT_TRUE(m_secrets->values.isEmpty());
    EXPECT_FALSE(test::await(m_controller->resolve(QStringLiteral("a1"))));
    EXPECT_EQ(m_controller->errorMessage(), "请先阅读并同意数据收集告知。");
}

} // namespace
} // namespace app
