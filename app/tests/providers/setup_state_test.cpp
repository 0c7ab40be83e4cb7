// A profile's setup state read from a real SQLite file, and its configuration as the stand-in
// core parses it over the real channel.

#include "core/stand_in_core.h"
#include "database/db_test_support.h"
#include "database/model_companions.h"
#include "providers/config/settings.h"
#include "providers/database/database_list.h"
#include "providers/database/profiles.h"
#include "providers/state/profile_state.h"
#include "providers_test_support.h"

#include <QDateTime>

namespace app::test {
namespace {

// The time ends in 123 ms, so a setup state that kept whole seconds only would fail the comparison
// with 1'700'000'000'123. The script id is stored as given, and no row needs to exist for it.
Profile stamped(int64_t id, OverwriteType type, std::optional<int64_t> scriptId = std::nullopt) {
    Profile p = makeProfile(id);
    p.overwriteType = type;
    p.scriptId = scriptId;
    p.lastUpdateDate = QDateTime::fromMSecsSinceEpoch(1'700'000'000'123);
    return p;
}

// Profiles 1 to 4 each stand for one case: standard, script with a stored row, script with an id
// that has no row, and custom. The stamped type, script id and date go only into the profiles list
// given to the container; the database rows are plain makeProfile rows. A new case needs an entry
// in both.
class SetupStateTest : public DatabaseFixture {
protected:
    void SetUp() override {
        DatabaseFixture::SetUp();
        for (int64_t id : {1, 2, 3, 4}) {
            await(db->put(toCompanion(makeProfile(id))));
        }
        await(db->rulesDao().putGlobalRule(makeRule(10, "DOMAIN,global.example,DIRECT", "a0")));
        await(db->rulesDao().putGlobalRule(makeRule(11, "DOMAIN,off.example,DIRECT", "a1")));
        // Rule 11 is global but switched off for profile 1 by this link, so the standard setup
        // must list rule 10 and leave 11 out.
        await(db->rulesDao().putDisabledLink(1, 11));
        await(db->rulesDao().putProfileAddedRule(
            1, makeRule(12, "DOMAIN,added.example,REJECT", "a0")));
        await(db->put(toCompanion(makeScript(7))));
        // Rule 13 and group 14 belong to profile 4 alone. Any trace of them in another profile's
        // setup would mean that rows were read across profiles or overwrite types.
        await(db->rulesDao().putProfileCustomRule(4, makeRule(13, "MATCH,Mine", "a0")));
        await(db->put(toCompanion(makeGroup(14, "Mine"), 4)));

        profiles = {stamped(1, OverwriteType::standard), stamped(2, OverwriteType::script, 7),
                    stamped(3, OverwriteType::script, 99), stamped(4, OverwriteType::custom)};
        Config config;
        config.overrideDns = true;
        // The DNS switch is off while the override flag is on, so the assertions can tell the two
        // values apart in the resulting state.
        config.patchClashConfig.dns.enable = false;
        // The container gets a plain pointer to the database that the fixture owns, so the
        // database has to outlive it.
        container = std::make_unique<ProviderContainer>(std::vector<Override>{
            databaseProvider.overrideWithValue(db.get()),
            profilesProvider.overrideWithValue(profiles),
            overrideDnsProvider.overrideWithValue(true),
            patchClashConfigProvider.overrideWithValue(config.patchClashConfig)});
    }
    // Dropping the container here ends its use of the database pointer while the fixture's
    // database still exists.
    void TearDown() override { container.reset(); }

    // The state is returned by value, so it stays usable after the unheld provider is dropped. A
    // failed build leaves await as an exception, which the failing-query test depends on.
    SetupState setupOf(std::optional<int64_t> id) {
        // The way an apply reads it: awaited, with nothing else holding it.
        return await(container->future(setupStateProvider(id)));
    }

    std::vector<Profile> profiles;
    std::unique_ptr<ProviderContainer> container;
};

// Keeps the order of the rules, so comparing the result checks their precedence as well as their
// content.
QStringList lines(const std::vector<Rule>& rules) {
    QStringList out;
    for (const Rule& r : rules) {
        out << r.rawValue();
    }
    return out;
}

TEST_F(SetupStateTest, EachOverwriteTypeReadsItsOwnRows) {
    const SetupState standard = setupOf(1);
    EXPECT_EQ(standard.overwriteType, OverwriteType::standard);
    EXPECT_EQ(standard.profileLastUpdateDate, 1'700'000'000'123);
    // Rules 10 and 12 both carry the order key "a0", yet the global one must come first: the
    // profile's added rules follow the global ones and are not sorted in among them.
    EXPECT_EQ(lines(standard.addedRules),
              (QStringList{"DOMAIN,global.example,DIRECT", "DOMAIN,added.example,REJECT"}));
    EXPECT_TRUE(standard.rules.empty());
    EXPECT_TRUE(standard.proxyGroups.empty());
    EXPECT_EQ(standard.script, std::nullopt);
    EXPECT_TRUE(standard.overrideDns);
    EXPECT_FALSE(standard.dns.enable);

    const SetupState script = setupOf(2);
    // Stops the test before the optional is dereferenced in the next check.
    ASSERT_TRUE(script.script.has_value());
    EXPECT_EQ(script.script->id, 7);
    EXPECT_TRUE(script.addedRules.empty());

    // Profile 3 names script 99, for which no row was put. The type stays script and the script is
    // simply empty; a dangling id is not an error.
    const SetupState missingScript = setupOf(3);
    EXPECT_EQ(missingScript.overwriteType, OverwriteType::script);
    EXPECT_EQ(missingScript.script, std::nullopt);

    const SetupState custom = setupOf(4);
    EXPECT_EQ(lines(custom.rules), QStringList{"MATCH,Mine"});
    ASSERT_EQ(custom.proxyGroups.size(), 1u);
    EXPECT_EQ(custom.proxyGroups[0].name, "Mine");
    EXPECT_TRUE(custom.addedRules.empty());

    // With no profile chosen there is still a complete state: the type falls back to standard, the
    // profile's id and date stay empty, and settings such as overrideDns are carried all the same.
    const SetupState none = setupOf(std::nullopt);
    EXPECT_EQ(none.profileId, std::nullopt);
    EXPECT_EQ(none.profileLastUpdateDate, std::nullopt);
    EXPECT_EQ(none.overwriteType, OverwriteType::standard);
    EXPECT_TRUE(none.addedRules.empty());
    EXPECT_TRUE(none.overrideDns);
}

TEST_F(SetupStateTest, ReadOnceAndDroppedAfterTheApplyReadIt) {
    // The subscription keeps the provider alive, so the checks below look at one and the same
    // build until it is closed.
    auto sub = container->listen(setupStateProvider(1), [](const auto&, const auto&) {});
    ASSERT_TRUE(waitUntil([&] { return container->read(setupStateProvider(1)).data.has_value(); }));
    // A change in the database alone does not recompute a living setup state.
    await(db->rulesDao().putProfileAddedRule(1, makeRule(15, "DOMAIN,later.example,DIRECT", "a1")));
    // Gives a recomputation the chance to run. Without this turn the two checks below would pass
    // even if the provider did follow the database.
    turnEventLoop();
    // Still rules 10 and 12; rule 15 is in the table by now but not in this state.
    EXPECT_EQ(container->read(setupStateProvider(1)).data->addedRules.size(), 2u);
    EXPECT_EQ(container->buildCount(setupStateProvider(1)), 1u);
    // This was the only holder. The provider is dropped on a later turn of the event loop, hence
    // the turn before the check.
    sub.close();
    turnEventLoop();
    EXPECT_FALSE(container->exists(setupStateProvider(1)));
    // The next apply reads the database as it is then.
    EXPECT_EQ(setupOf(1).addedRules.size(), 3u);
}

TEST_F(SetupStateTest, AFailingQueryIsTheProvidersError) {
    // Profile 2 has the script type, so building its setup has to query this table and fails.
    exec("DROP TABLE scripts");
    EXPECT_ANY_THROW(setupOf(2));
    EXPECT_EQ(container->read(setupStateProvider(2)).status, AsyncValue<SetupState>::Status::error);
}

// ---- the profile as the core parses it ----

// The real channel; a getConfig request can be held back until the test lets it go.
class HoldingHandler : public ForwardingHandler {
public:
    using ForwardingHandler::ForwardingHandler;

    // A held request waits before it is forwarded, so the core does not see it until release is
    // completed. Everything else passes straight through.
    QCoro::Task<std::optional<CoreReply>> invoke(ActionMethod method, Json data,
                                                 Timeout timeout) override {
        const bool held = method == ActionMethod::getConfig && holdNext;
        if (held) {
            // Cleared before the wait, so that one request at most is held for each time the flag
            // is set and a later getConfig can overtake it.
            holdNext = false;
            holding = true;
            Completer<> gate = release;
            co_await gate;
        }
        auto reply = ForwardingHandler::invoke(method, std::move(data), timeout);
        auto answer = co_await std::move(reply);
        // Once set, the flag stays set: an unheld answer that comes later leaves it as it is.
        heldAnswered = heldAnswered || held;
        co_return answer;
    }

    bool holdNext = false;
    bool holding = false;
    bool heldAnswered = false;
    Completer<> release;
};

// The database is overridden with null, so a test here can use only what is computed without a
// query. The parsing itself goes through the started core.
class ClashConfigTest : public StandInCoreTest<HoldingHandler> {
protected:
    void SetUp() override {
        StandInCoreTest::SetUp();
        startCore();
        m_container = std::make_unique<ProviderContainer>(std::vector<Override>{
            coreControllerProvider.overrideWithValue(m_controller.get()),
            databaseProvider.overrideWithValue(nullptr),
            profilesProvider.overrideWithValue({stamped(7, OverwriteType::custom)})});
    }

    // The container goes first, so no provider is left to take a late answer. A request still
    // held, as after an assertion that ended the test early, is then let go before the base class
    // shuts down; the isCompleted check avoids completing the gate twice.
    void TearDown() override {
        m_container.reset();
        if (m_handler && !m_handler->release.isCompleted()) {
            m_handler->release.complete();
        }
        StandInCoreTest::TearDown();
    }

    // The profile updated: new content, a new update time.
    void updateProfile(const QByteArray& yaml, int64_t atMillis) {
        // The file has to be in place before the profiles list changes, because that change is
        // what makes the provider parse again.
        storeProfile(7, yaml);
        Profile profile = stamped(7, OverwriteType::custom);
        profile.lastUpdateDate = QDateTime::fromMSecsSinceEpoch(atMillis);
        m_container->notifier(profilesProvider)->setState({profile});
    }

    // Call it with a subscription open, as the returned reference points into the container. A
    // timeout is reported but does not end the test, so the value may then still be loading.
    const AsyncValue<ClashConfig>& settled() {
        EXPECT_TRUE(waitUntil([&] {
            return m_container->read(clashConfigProvider(7)).status !=
                   AsyncValue<ClashConfig>::Status::loading;
        }));
        return m_container->read(clashConfigProvider(7));
    }

    std::unique_ptr<ProviderContainer> m_container;
};

// The name Both is used for a socks5 proxy and for a url-test group, which gives the type map a
// collision to settle.
const QByteArray kProfile = "proxies:\n"
                            "  - {name: hk, type: ss, server: 127.0.0.1, port: 1, cipher: "
                            "aes-128-gcm, password: x}\n"
                            "  - {name: Both, type: socks5, server: 127.0.0.1, port: 2}\n"
                            "proxy-groups:\n"
                            "  - {name: Both, type: url-test, proxies: [hk]}\n"
                            "  - {name: Pick, type: select, proxies: [hk, Both]}\n"
                            "proxy-providers:\n"
                            "  prov: {type: file, path: ./p.yaml}\n"
                            "rules: [\"MATCH,Pick\"]\n";

TEST_F(ClashConfigTest, TypeMapWithGroupsWinningOverProxies) {
    storeProfile(7, kProfile);
    auto sub = m_container->listen(clashConfigProvider(7), [](const auto&, const auto&) {});
    const AsyncValue<ClashConfig>& config = settled();
    ASSERT_TRUE(config.data.has_value()) << "no data";
    const ClashConfig& parsed = *config.data;
    EXPECT_EQ(parsed.proxies.size(), 2u);
    EXPECT_EQ(parsed.proxyProviders, QStringList{"prov"});
    EXPECT_EQ(parsed.rules.size(), 1u);
    EXPECT_EQ(parsed.proxyTypeMap.value("hk"), "ss");
    EXPECT_EQ(parsed.proxyTypeMap.value("Both"), "url-test");
    EXPECT_EQ(parsed.proxyTypeMap.value("Pick"), "select");
}

TEST_F(ClashConfigTest, AnUnparsableProfileIsTheProvidersError) {
    // The bracket is never closed, so this is not valid YAML and the parse has to fail.
    storeProfile(7, "proxies: [unclosed\n");
    auto sub = m_container->listen(clashConfigProvider(7), [](const auto&, const auto&) {});
    const AsyncValue<ClashConfig>& config = settled();
    EXPECT_EQ(config.status, AsyncValue<ClashConfig>::Status::error);
    EXPECT_FALSE(config.data.has_value());
    std::optional<StateError> error;
    ASSERT_NE(errorAs<StateError>(config.error, error), nullptr);
    EXPECT_FALSE(error->message().isEmpty());
}

TEST_F(ClashConfigTest, TwoQuickUpdatesEndWithTheNewerAnswer) {
    storeProfile(7, kProfile);
    m_handler->holdNext = true; // the first parse answers late
    auto sub = m_container->listen(clashConfigProvider(7), [](const auto&, const auto&) {});
    // The update must wait until the first request is really held. Sent earlier, the newer request
    // could be the one that gets caught.
    ASSERT_TRUE(waitUntil([&] { return m_handler->holding; }));
    updateProfile("proxies:\n  - {name: newest, type: ss, server: 127.0.0.1, port: 4, cipher: "
                  "aes-128-gcm, password: x}\n",
                  1'800'000'000'000);
    // The first request is still held, so data can only come from the second build.
    ASSERT_TRUE(waitUntil([&] {
        return m_container->read(clashConfigProvider(7)).status ==
               AsyncValue<ClashConfig>::Status::data;
    }));
    m_handler->release.complete();
    // The held first parse answers now, once its plaintext copy is wiped; it must not replace
    // the newer one.
    ASSERT_TRUE(waitUntil([&] {
        return m_handler->heldAnswered && filesIn(runDir()).filter(".runtime-").isEmpty();
    }));
    // One more turn lets a wrongly accepted late answer reach the provider before the checks.
    turnEventLoop();
    const auto& config = m_container->read(clashConfigProvider(7));
    EXPECT_EQ(config.status, AsyncValue<ClashConfig>::Status::data);
    ASSERT_TRUE(config.data.has_value());
    // The first profile has two proxies and the newer one has one, so the size alone shows which
    // answer won.
    ASSERT_EQ(config.data->proxies.size(), 1u);
    EXPECT_EQ(config.data->proxies[0].name, "newest");
    // One build for the first profile and one for the update; the late answer starts no third.
    EXPECT_EQ(m_container->buildCount(clashConfigProvider(7)), 2u);
}

} // namespace
} // namespace app::test
