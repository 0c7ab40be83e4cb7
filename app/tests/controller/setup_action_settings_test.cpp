// Profile application, TUN authorisation, live setting updates, the full setup and the brand's
// network policy, on a clock the test moves by hand.

#include "hosted/subscription/connectivity_recovery.h"
#include "setup_action_fixture.h"

namespace app::test {
namespace {

using std::chrono::milliseconds;

// Cases set plain fields here, and SettingsCoreOps reads them through a reference at the moment
// the setup action calls it, so a case can change the outcome of a restart or hold a group listing
// after the fixture has been built. Debounced work needs two steps: timers().advance makes it due,
// then runUntil or awaitCalls turns the event loop so that the coroutine it started can reach the
// core.
class SetupSettingsTest : public SetupActionFixture {
protected:
    // A restart that sets the status the case chose (or fails), and groups a gate can hold.
    class SettingsCoreOps final : public StandInCoreOps {
    public:
        explicit SettingsCoreOps(SetupSettingsTest& test)
            : StandInCoreOps(test)
            , m_test(test) {}
        // The count goes up before the failure check, so a restart that throws is still counted. A
        // restart that ends in another status returns normally: the caller can learn of that
        // failure only from coreStatusProvider, which is how "restart not connected" differs from
        // "restart throws" in the authorisation table.
        QCoro::Task<void> restartCore(ExecutionMarks, bool) override {
            ++m_test.restarts;
            if (m_test.restartFails) {
                throw StateError(QStringLiteral("restart broke"));
            }
            m_test.container().notifier(coreStatusProvider)->setState(m_test.restartStatus);
            co_return;
        }
        QCoro::Task<std::vector<Group>>
        loadGroups(ExecutionMarks, std::optional<OrderedMap<QString, QString>> selected) override {
            if (m_test.groupsGate) {
                // The local copy keeps the completion state alive while the coroutine is
                // suspended, whatever happens to the optional field meanwhile. Copies share that
                // state, so completing the test's own gate wakes this one.
                const Completer<> gate = *m_test.groupsGate;
                co_await gate;
            }
            co_return co_await m_test.m_controller->getProxiesGroups(
                QStringLiteral("http://t"), {}, selected.value_or(OrderedMap<QString, QString>()),
                ProxiesSortType::none);
        }

    private:
        SetupSettingsTest& m_test;
    };

    std::shared_ptr<SetupCoreOps> coreOps() override {
        return std::make_shared<SettingsCoreOps>(*this);
    }

    // Blocks until the application has ended and lets its exception through, which the unreadable
    // profile case relies on for its EXPECT_THROW.
    void apply(ApplyProfileOptions options = {}) {
        await(action->profiles().applyProfile(std::move(options)));
    }
    // With force the configuration is handed over even when its MD5 equals the last applied one;
    // without it a second application of the same profile stops after the build.
    ApplyProfileOptions forced() {
        ApplyProfileOptions o;
        o.force = true;
        return o;
    }
    int calls(ActionMethod method) { return m_handler->counts[method]; }
    // Replaces whatever answer was set before, so one method at a time is overridden; requests of
    // other methods get the handler's usual treatment.
    void answer(ActionMethod method, std::optional<CoreReply> reply) {
        m_handler->answer = [method, reply](ActionMethod m,
                                            Json&) -> std::optional<std::optional<CoreReply>> {
            // The two levels of optional mean different things. Returning reply fills the outer
            // one even when reply itself is empty, which says "overridden, with no reply"; the
            // bare nullopt below leaves the outer one empty, which says "not overridden".
            if (m == method) {
                return reply;
            }
            return std::nullopt;
        };
    }
    // Runs the loop until the core has had n requests of the method.
    bool awaitCalls(ActionMethod method, int n) {
        return runUntil([&] { return calls(method) >= n; });
    }
    // Changes the wish in the settings and nothing else. What is in force is
    // realTunEnableProvider, read by effectiveTun; requestAdmin brings the second in line with the
    // first, or takes the wish back when it fails.
    void setTunWish(bool on) {
        changeSettings([on](PatchClashConfig& s) { s.tun.enable = on; });
    }
    bool effectiveTun() { return container().read(realTunEnableProvider); }

    // Counts attempts, failed ones included. Cases that loop over rows set it back to zero
    // themselves.
    int restarts = 0;
    bool restartFails = false;
    CoreStatus restartStatus = CoreStatus::connected;
    // While empty, loadGroups goes straight on. Once set, an application stays inside its group
    // listing, and so counts as running, until the gate is completed.
    std::optional<Completer<>> groupsGate;
};

// --- profile application ---

TEST_F(SetupSettingsTest, AnUnchangedConfigurationIsBuiltAgainButNotHandedOver) {
    apply();
    ASSERT_EQ(calls(ActionMethod::setupConfig), 1);
    // Counts run on for the whole test, so later checks compare with this value instead of a fixed
    // number.
    const int parses = calls(ActionMethod::getConfig);
    const std::optional<QString> md5 = globalState().lastAppliedConfigMd5();
    ASSERT_TRUE(md5);

    bool preloaded = false;
    ApplyProfileOptions again;
    again.preloadInvoke = [&preloaded]() -> QCoro::Task<void> {
        preloaded = true;
        co_return;
    };
    apply(again);
    // One more getConfig shows that the configuration was built again. Its MD5 matched the last
    // applied one, so setupConfig stays at 1 and the preload hook, which belongs to a hand-over,
    // is not run.
    EXPECT_EQ(calls(ActionMethod::getConfig), parses + 1);
    EXPECT_EQ(calls(ActionMethod::setupConfig), 1);
    EXPECT_FALSE(preloaded);

    // The forced run sends the same content a second time, so the setupConfig count becomes 2
    // while the MD5 stays as it was.
    apply(forced());
    EXPECT_EQ(calls(ActionMethod::setupConfig), 2);
    EXPECT_EQ(globalState().lastAppliedConfigMd5(), md5);
    EXPECT_TRUE(leftovers().isEmpty()) << leftovers().join(", ").toStdString();
}

TEST_F(SetupSettingsTest, ARefusedConfigurationKeepsTheLastOneAndTellsTheUser) {
    apply();
    const QString before = storedConfig();
    const std::optional<QString> md5 = globalState().lastAppliedConfigMd5();
    storeProfile(1, profileYaml(QStringLiteral("beta"), QStringLiteral("Other")).toUtf8());
    int sent = 0;
    // The method is compared first, so sent counts setupConfig requests alone. Request 1 is
    // refused with a text; request 2 falls through to the usual accepting answer.
    m_handler->answer = [&sent](ActionMethod m, Json&) -> std::optional<std::optional<CoreReply>> {
        // The candidate is refused; the previous configuration sent again is accepted.
        if (m == ActionMethod::setupConfig && ++sent == 1) {
            return textReply(QStringLiteral("proxy group Other is broken"));
        }
        return std::nullopt;
    };
    apply(forced());
    // Two hand-overs are expected from one application: the candidate, then the earlier
    // configuration to put the core back. The stored file and the MD5 must describe that second
    // one, or a later unforced application would compare against a configuration the core does not
    // run.
    EXPECT_EQ(sent, 2);
    EXPECT_EQ(storedConfig(), before);
    EXPECT_EQ(globalState().lastAppliedConfigMd5(), md5);
    EXPECT_EQ(feedback->notices.size(), 1u);
    EXPECT_TRUE(leftovers().isEmpty()) << leftovers().join(", ").toStdString();
}

// A profile whose proxies the core cannot list in time is not applied: the user is told, and the
// profile that runs again is the current one again, so its proxies are the ones shown.
TEST_F(SetupSettingsTest, AProfileTooLargeToListInTimeLeavesTheRunningOneCurrent) {
    apply();
    const std::vector<Group> running = container().read(groupsProvider);
    ASSERT_NE(getGroup(running, QStringLiteral("Main")), nullptr);
    const std::optional<QString> md5 = globalState().lastAppliedConfigMd5();
    Profile large;
    large.id = 2;
    large.label = QStringLiteral("large");
    large.overwriteType = OverwriteType::standard;
    storeProfile(2, profileYaml(QStringLiteral("beta"), QStringLiteral("Other")).toUtf8());
    // The second profile has to be in the list before its id is made current, so that the id
    // refers to a known profile when the application starts.
    container()
        .notifier(profilesProvider)
        ->setState({container().read(profilesProvider)[0], large});
    container().notifier(currentProfileIdProvider)->setState(int64_t(2));
    // Stands for a listing that brought no reply. It stays in force while the earlier profile is
    // put back, so the groups expected below cannot come from a new successful listing.
    answer(ActionMethod::getProxies, std::nullopt);

    apply(forced());
    EXPECT_EQ(container().read(currentProfileIdProvider), std::optional<int64_t>(1));
    // The core runs that profile's configuration again: choosing it sets nothing up.
    EXPECT_EQ(action->profiles().skippedFullSetupProfileId(), std::optional<int64_t>(1));
    EXPECT_EQ(container().read(groupsProvider), running);
    EXPECT_EQ(globalState().lastAppliedConfigMd5(), md5);
    EXPECT_EQ(noticeTexts(), QStringList{QStringLiteral(
                                 "The profile “large” is too large for the core to list its "
                                 "proxies in time, so it was not applied.")});
    EXPECT_TRUE(leftovers().isEmpty()) << leftovers().join(", ").toStdString();
}

TEST_F(SetupSettingsTest, OldKeyNamesAreToldToTheUser) {
    storeProfile(1, QByteArray("Proxy: []\n"
                               "proxy-groups:\n"
                               "  - {name: Main, type: select, proxies: [DIRECT]}\n"
                               "rules: [\"MATCH,DIRECT\"]\n"));
    apply();
    ASSERT_EQ(feedback->notices.size(), 1u);
    EXPECT_TRUE(feedback->notices[0].text.contains(QStringLiteral("Proxy")));
    // The old key name leads to a warning, not a refusal: the configuration still goes to the core
    // once.
    EXPECT_EQ(calls(ActionMethod::setupConfig), 1);
}

TEST_F(SetupSettingsTest, ThePreviewOfABrokenProfileIsEmptyWithANotification) {
    EXPECT_FALSE(await(action->profiles().getProfileWithId(1)).isEmpty());
    EXPECT_TRUE(feedback->notices.empty());
    storeProfile(1, QByteArray("proxies: [unclosed\n"));
    // The preview turns a parse failure into an empty text and one notice. Applying a profile with
    // the same broken YAML throws ProfileUnreadableError instead, as the next test shows.
    EXPECT_EQ(await(action->profiles().getProfileWithId(1)), QString());
    EXPECT_EQ(feedback->notices.size(), 1u);
}

// A current profile whose file cannot be read is marked so that its card says so; the file is
// left as it was, and a reading that succeeds takes the mark off.
TEST_F(SetupSettingsTest, AnUnreadableProfileIsMarkedAndItsFileKept) {
    const QString path = storeProfile(1, profileYaml().toUtf8());
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    // These are the bytes as stored on disk, not the YAML text, so cutting or zeroing them damages
    // the stored form itself.
    const QByteArray whole = file.readAll();
    file.close();
    // The third damage is sealed like a proper profile, so the file opens correctly and the
    // failure comes from the YAML parser. The first two fail without such a seal around them. The
    // functions run inside the loop, while whole is still in scope.
    const std::vector<std::pair<const char*, std::function<QByteArray()>>> damages{
        {"cut short", [&] { return whole.left(whole.size() / 2); }},
        {"zeroed", [&] { return QByteArray(whole.size(), '\0'); }},
        {"not YAML", [&] { return await(m_files->seal(QByteArray("proxies: [unclosed\n"))); }},
    };
    for (const auto& [name, damaged] : damages) {
        SCOPED_TRACE(name);
        const QByteArray bytes = damaged();
        ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        file.write(bytes);
        // Closing writes the buffered bytes out; without it the application could still read the
        // old file.
        file.close();
        EXPECT_THROW(apply(forced()), ProfileUnreadableError);
        EXPECT_EQ(container().read(unreadableProfilesProvider).count(1), 1u);
        ASSERT_TRUE(file.open(QIODevice::ReadOnly));
        EXPECT_EQ(file.readAll(), bytes);
        file.close();

        // Restoring the profile takes the mark off before the next damage is tried. Otherwise a
        // mark left from one round would satisfy the check of the next.
        storeProfile(1, profileYaml().toUtf8());
        apply(forced());
        EXPECT_TRUE(container().read(unreadableProfilesProvider).empty());
    }
}

// Five calls 100 ms apart each restart the wait, so nothing has been built when the loop ends, 100
// ms after the last call. Another 500 ms brings the quiet time to 600 ms, and a single build
// follows.
TEST_F(SetupSettingsTest, DebouncedAppliesFoldIntoOne) {
    for (int i = 0; i < 5; ++i) {
        action->profiles().applyProfileDebounce();
        timers().advance(milliseconds(100));
    }
    EXPECT_EQ(calls(ActionMethod::getConfig), 0);
    timers().advance(milliseconds(500));
    ASSERT_TRUE(awaitCalls(ActionMethod::setupConfig, 1));
    EXPECT_EQ(calls(ActionMethod::getConfig), 1);
}

TEST_F(SetupSettingsTest, ARecoveryReapplyNeedsACurrentProfileAndGroups) {
    // The generation is a counter outside this fixture, so the test checks that it grew by one and
    // assumes no starting value.
    const int64_t generation = hostedProfileApplyGeneration().generation();
    await(action->profiles().reapplyHostedProfileAfterNetworkRecovery());
    EXPECT_EQ(hostedProfileApplyGeneration().generation(), generation + 1);
    EXPECT_EQ(calls(ActionMethod::setupConfig), 1);

    container().notifier(currentProfileIdProvider)->setState(std::nullopt);
    // A try block is used because the message matters as well as the type. ADD_FAILURE records a
    // failure without throwing a StateError, so the handler below cannot swallow it.
    try {
        await(action->profiles().reapplyHostedProfileAfterNetworkRecovery());
        ADD_FAILURE() << "no error without a profile";
    } catch (const StateError& e) {
        EXPECT_EQ(e.message(), QStringLiteral("No active profile is available for recovery"));
    }
}

// --- TUN authorisation ---

TEST_F(SetupSettingsTest, TunAuthorisationTable) {
    // A row gives the state before the request, the outcomes of the install and the restart, and
    // what must follow. AuthorizeCode::none means that no restart is needed, success that the core
    // must be restarted and come back connected. A failure at either step leaves both the wish and
    // the effective value off.
    struct Row {
        const char* name;
        bool effectiveBefore;
        bool wish;
        AuthorizeCode code;
        bool restartFails;
        CoreStatus statusAfterRestart;
        bool success;
        QString message;
        bool effectiveAfter;
        bool wishAfter;
        int installs;
        int restarts;
    };
    const QString refused = QStringLiteral("Core authorization failed");
    const std::vector<Row> rows = {
        {"off while on",
         true,
         false,
         AuthorizeCode::none,
         false,
         CoreStatus::connected,
         true,
         {},
         false,
         false,
         0,
         0},
        {"on, service running",
         false,
         true,
         AuthorizeCode::none,
         false,
         CoreStatus::connected,
         true,
         {},
         true,
         true,
         1,
         0},
        {"on, installed",
         false,
         true,
         AuthorizeCode::success,
         false,
         CoreStatus::connected,
         true,
         {},
         true,
         true,
         1,
         1},
        {"on, install refused", false, true, AuthorizeCode::error, false, CoreStatus::connected,
         false, refused, false, false, 1, 0},
        {"on, restart throws", false, true, AuthorizeCode::success, true, CoreStatus::connected,
         false, QStringLiteral("restart broke"), false, false, 1, 1},
        {"on, restart not connected", false, true, AuthorizeCode::success, false,
         CoreStatus::disconnected, false, QStringLiteral("Core restart failed after authorization"),
         false, false, 1, 1},
        {"on while on",
         true,
         true,
         AuthorizeCode::error,
         false,
         CoreStatus::connected,
         true,
         {},
         true,
         true,
         0,
         0},
    };
    // All rows run on one fixture, so the state, the outcomes and both counters are set anew
    // before the request; a value left from the row before would change the path taken.
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        container().notifier(realTunEnableProvider)->setState(row.effectiveBefore);
        container().notifier(coreStatusProvider)->setState(CoreStatus::connected);
        setTunWish(row.wish);
        authorizer.code = row.code;
        authorizer.calls = 0;
        restarts = 0;
        restartFails = row.restartFails;
        restartStatus = row.statusAfterRestart;
        const Result<bool> result = await(action->tun().requestAdmin(row.wish));
        EXPECT_EQ(result.isSuccess(), row.success);
        if (row.success) {
            // Success means that the wish was carried out, not that TUN is on: the "off while on"
            // row succeeds with false.
            EXPECT_EQ(result.data, row.wish);
        } else {
            EXPECT_EQ(result.message, row.message);
        }
        EXPECT_EQ(effectiveTun(), row.effectiveAfter);
        EXPECT_EQ(settings().tun.enable, row.wishAfter);
        EXPECT_EQ(authorizer.calls, row.installs);
        EXPECT_EQ(restarts, row.restarts);
    }
}

TEST_F(SetupSettingsTest, TwoCallersShareOneInstall) {
    setTunWish(true);
    authorizer.code = AuthorizeCode::success;
    Completer<> gate;
    authorizer.hold = gate;
    // A QCoro task runs at once up to its first real suspension, so both requests are under way
    // before the gate opens, and the second finds the install of the first.
    auto first = action->tun().requestAdmin(true);
    auto second = action->tun().requestAdmin(true);
    gate.complete();
    const Result<bool> a = await(first);
    const Result<bool> b = await(second);
    EXPECT_TRUE(a.isSuccess());
    EXPECT_TRUE(b.isSuccess());
    EXPECT_EQ(b.data, true);
    EXPECT_EQ(authorizer.calls, 1);
    EXPECT_EQ(restarts, 1);
    // Forgotten once done: a later request tries again.
    container().notifier(realTunEnableProvider)->setState(false);
    await(action->tun().requestAdmin(true));
    EXPECT_EQ(authorizer.calls, 2);
}

TEST_F(SetupSettingsTest, ATunChangeDuringAnApplicationWaitsForIt) {
    Completer<> gate;
    groupsGate = gate;
    auto applying = action->profiles().applyProfile(forced());
    // The application must be counted as running before the TUN request is made; otherwise the
    // request would have nothing to wait for.
    ASSERT_TRUE(runUntil([&] { return action->applyingCount() == 1; }));
    authorizer.code = AuthorizeCode::none;
    // Raised after the application has begun. An application that starts with the wish on asks for
    // the authorisation itself, as the next test shows.
    setTunWish(true);
    auto admitted = action->tun().requestAdmin(true);
    EXPECT_EQ(loggedCount("authorization waiting for profile setup to finish"), 1);
    EXPECT_EQ(authorizer.calls, 0);
    gate.complete();
    await(applying);
    EXPECT_TRUE(await(admitted).isSuccess());
    EXPECT_EQ(authorizer.calls, 1);
    EXPECT_TRUE(effectiveTun());
}

// An application with the TUN wish on asks for the rights before the hand-over. A refusal ends it
// without an exception or a notice: nothing is sent and the wish is turned off.
TEST_F(SetupSettingsTest, AFailedAuthorisationSkipsTheApplication) {
    setTunWish(true);
    authorizer.code = AuthorizeCode::error;
    apply(forced());
    EXPECT_EQ(calls(ActionMethod::setupConfig), 0);
    EXPECT_FALSE(settings().tun.enable);
    EXPECT_TRUE(feedback->notices.empty());
}

// The switch the user turned on flips back when the rights are refused; the user is told why in
// the words of the edition's switch, and a restart failure is not called a refusal.
TEST_F(SetupSettingsTest, ARefusedTunSwitchSaysWhyItFlippedBack) {
    apply();
    const AppLocalizations& l = currentAppLocalizations();
    struct Row {
        const char* name;
        bool hosted;
        AuthorizeCode code;
        QString notice;
    };
    const std::vector<Row> rows = {
        {"standard, refused", false, AuthorizeCode::error, l.tunNeedsAdminRefused()},
        {"hosted, refused", true, AuthorizeCode::error, l.hostedGlobalNeedsAdminRefused()},
        {"standard, restart fails", false, AuthorizeCode::success, {}},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        feedback->notices.clear();
        hosted = row.hosted;
        // The row without a notice is the one whose install succeeds, so its failure has to come
        // from the restart.
        restartFails = row.notice.isEmpty();
        container().notifier(realTunEnableProvider)->setState(false);
        setTunWish(true);
        authorizer.code = row.code;
        action->updateConfigDebounce();
        timers().advance(milliseconds(600));
        ASSERT_TRUE(runUntil([&] { return !settings().tun.enable; }));
        // The condition is never true, so this simply runs the loop for 20 ms. A notice sent after
        // the switch flipped back, or a second one, would then be seen below.
        runUntil([] { return false; }, milliseconds(20));
        if (row.notice.isEmpty()) {
            EXPECT_TRUE(feedback->notices.empty());
        } else {
            ASSERT_EQ(feedback->notices.size(), 1u);
            EXPECT_EQ(feedback->notices[0].text, row.notice);
        }
    }
    restartFails = false;
}

// --- live settings ---

TEST_F(SetupSettingsTest, SettingChangesReachTheCoreOnceAfterAQuietTime) {
    apply();
    const int64_t checks = container().read(checkIpNumProvider);
    // Calls fall at 0, 100, 200 and 300 ms and the loop ends at 400 ms. The next 499 ms reach 899,
    // which is 599 ms after the last call; one more makes the 600 ms of quiet at which the update
    // is due.
    for (int i = 0; i < 4; ++i) {
        action->updateConfigDebounce();
        timers().advance(milliseconds(100));
    }
    timers().advance(milliseconds(499));
    EXPECT_EQ(calls(ActionMethod::updateConfig), 0);
    timers().advance(milliseconds(1));
    ASSERT_TRUE(awaitCalls(ActionMethod::updateConfig, 1));
    ASSERT_TRUE(runUntil([&] { return container().read(checkIpNumProvider) == checks + 1; }));
    EXPECT_TRUE(feedback->notices.empty());
}

TEST_F(SetupSettingsTest, TheCoresAnswerToALiveUpdate) {
    apply();
    const int64_t checks = container().read(checkIpNumProvider);
    // A core that is not ready yet is no failure for the user: this answer brings neither a notice
    // nor a new IP check.
    answer(ActionMethod::updateConfig,
           textReply(QStringLiteral("core configuration is not ready")));
    action->updateConfigDebounce();
    timers().advance(milliseconds(600));
    ASSERT_TRUE(awaitCalls(ActionMethod::updateConfig, 1));
    runUntil([] { return false; }, milliseconds(50));
    EXPECT_TRUE(feedback->notices.empty());
    EXPECT_EQ(container().read(checkIpNumProvider), checks);

    // Any earlier answer is replaced by a real refusal. The user gets one notice, and the IP check
    // is still asked for, so the counter moves from checks to checks + 1.
    answer(ActionMethod::updateConfig, textReply(QStringLiteral("mixed port refused")));
    action->updateConfigDebounce();
    timers().advance(milliseconds(600));
    ASSERT_TRUE(runUntil([&] { return feedback->notices.size() == 1; }));
    EXPECT_EQ(container().read(checkIpNumProvider), checks + 1);
}

TEST_F(SetupSettingsTest, AWishThatChangedDuringTheAuthorisationSendsNothing) {
    apply();
    Completer<> gate;
    authorizer.hold = gate;
    // The install itself would go through, so the change of wish is the one reason left for the
    // update not being sent.
    authorizer.code = AuthorizeCode::none;
    setTunWish(true);
    action->updateConfigDebounce();
    timers().advance(milliseconds(600));
    // The wish may be withdrawn only once the install has been asked for; earlier, the update
    // would just read the new wish from the start.
    ASSERT_TRUE(runUntil([&] { return authorizer.calls == 1; }));
    setTunWish(false);
    gate.complete();
    runUntil([] { return false; }, milliseconds(100));
    EXPECT_EQ(calls(ActionMethod::updateConfig), 0);
}

TEST_F(SetupSettingsTest, AFullSetupIsSkippedOnceForTheProfileASyncApplied) {
    // The mark names profile 1, the current one. The first fullSetup uses it up without building
    // anything, so the second goes through to setupConfig.
    action->profiles().skipFullSetupOnce(1);
    action->profiles().fullSetup();
    EXPECT_EQ(loggedCount("skip duplicate full setup for 1"), 1);
    EXPECT_EQ(action->profiles().skippedFullSetupProfileId(), std::nullopt);
    runUntil([] { return false; }, milliseconds(50));
    EXPECT_EQ(calls(ActionMethod::getConfig), 0);

    action->profiles().fullSetup();
    ASSERT_TRUE(awaitCalls(ActionMethod::setupConfig, 1));
    EXPECT_EQ(container().read(logsProvider).maxLength(), 500);

    // With initProvider false a full setup does nothing, so the count stays at the 1 reached
    // above.
    container().notifier(initProvider)->setState(false);
    action->profiles().fullSetup();
    runUntil([] { return false; }, milliseconds(50));
    EXPECT_EQ(calls(ActionMethod::setupConfig), 1);
}

// --- the brand's network policy ---

TEST_F(SetupSettingsTest, TheBrandPolicyBeforeAStart) {
    hosted = true;
    brandConfig.brand.id = QStringLiteral("acme");
    // Reads the saved revision afresh at each call. The record is kept under the brand id, the
    // same key that the clearing below uses.
    const auto stored = [this] {
        return await(hostedPreferences->getBrandNetworkPolicyRevision(QStringLiteral("acme")));
    };
    const auto prepared = [] { return loggedCount("Brand network policy prepared"); };

    // No policy: nothing changes and nothing is logged.
    await(action->applyBrandNetworkPolicyBeforeStart());
    EXPECT_EQ(prepared(), 0);

    brandConfig.network.policyRevision = 3;
    brandConfig.network.ipv6Mode = BrandIpv6Mode::enabled;
    await(action->applyBrandNetworkPolicyBeforeStart());
    EXPECT_EQ(loggedCount("capture=systemProxy, ipv6=true, defaultsApplied=true"), 1);
    EXPECT_EQ(stored(), 3);
    EXPECT_TRUE(settings().ipv6);
    EXPECT_TRUE(settings().dns.ipv6);

    // Applied already: IPv6 still follows the mode on every start.
    brandConfig.network.ipv6Mode = BrandIpv6Mode::disabled;
    // Revision 3 is already stored, so the defaults are not applied again, yet the IPv6 setting is
    // switched off to follow the mode.
    await(action->applyBrandNetworkPolicyBeforeStart());
    EXPECT_EQ(loggedCount("ipv6=false, defaultsApplied=false"), 1);
    EXPECT_EQ(stored(), 3);
    EXPECT_FALSE(settings().ipv6);

    // A sign-in clears the record: applied anew.
    await(hostedPreferences->clearBrandNetworkPolicyRevision(QStringLiteral("acme")));
    await(action->applyBrandNetworkPolicyBeforeStart());
    EXPECT_EQ(loggedCount("ipv6=false, defaultsApplied=true"), 1);
    EXPECT_EQ(stored(), 3);

    // Signed out without a sealed credential: nothing.
    signedIn = false;
    // The mode would turn IPv6 on if the policy ran, so a setting that is still off shows that it
    // did not. The log count stays at 3, one for each earlier run with a policy.
    brandConfig.network.ipv6Mode = BrandIpv6Mode::enabled;
    await(action->applyBrandNetworkPolicyBeforeStart());
    EXPECT_FALSE(settings().ipv6);
    EXPECT_EQ(prepared(), 3);

    // A missing session is reported as an error, unlike the signed-out case above, which returns
    // quietly.
    sessionExists = false;
    EXPECT_THROW(await(action->applyBrandNetworkPolicyBeforeStart()), StateError);
}

TEST_F(SetupSettingsTest, TheAutomaticIpv6ProbeIsReusedForTenSeconds) {
    // The two time fields differ: advanceMs moves the test's timers, while wallShiftMs is added to
    // a running shift of the wall clock, so -60,000 and the later 60,000 cancel out. In reused
    // steps usable is the opposite of the remembered result, so a needless probe would show in the
    // answer as well as in the count.
    struct Step {
        int64_t advanceMs;
        int64_t wallShiftMs;
        bool usable;
        int probes;
        bool result;
    };
    // 5 s later: reused; 11 s after the probe: probed again; a clock gone back: reused; just
    // under 10 s: reused; 10 s: probed again.
    const std::vector<Step> steps = {{0, 0, true, 1, true},           {5'000, 0, false, 1, true},
                                     {6'000, 0, false, 2, false},     {0, -60'000, true, 2, false},
                                     {9'999, 60'000, true, 2, false}, {1, 0, true, 3, true}};
    for (size_t i = 0; i < steps.size(); ++i) {
        SCOPED_TRACE(i);
        const Step& step = steps[i];
        timers().advance(milliseconds(step.advanceMs));
        wallShift += step.wallShiftMs;
        ipv6Usable = step.usable;
        EXPECT_EQ(await(action->resolveBrandIpv6(BrandIpv6Mode::auto_)), step.result);
        EXPECT_EQ(ipv6Probes, step.probes);
    }
    // Fixed modes answer directly, without a probe, so the count stays at 3.
    EXPECT_FALSE(await(action->resolveBrandIpv6(BrandIpv6Mode::disabled)));
    EXPECT_TRUE(await(action->resolveBrandIpv6(BrandIpv6Mode::enabled)));
    EXPECT_EQ(ipv6Probes, 3);
}

TEST_F(SetupSettingsTest, TheHostedCaptureFollowsTheMode) {
    hosted = true;
    changeSettings([](PatchClashConfig& s) {
        s.mode = Mode::global;
        s.tun.enable = false;
    });
    action->synchronizeHostedDesktopCaptureForMode();
    EXPECT_EQ(loggedCount("hosted routing capture normalized mode=global tun=true "
                          "systemProxy=false"),
              1);
    EXPECT_TRUE(settings().tun.enable);
    EXPECT_FALSE(container().read(networkSettingProvider).systemProxy);
    // The settings already fit the mode, so a second call changes nothing and the log line is
    // still there once.
    action->synchronizeHostedDesktopCaptureForMode();
    EXPECT_EQ(loggedCount("hosted routing capture normalized"), 1);
}

} // namespace
} // namespace app::test
