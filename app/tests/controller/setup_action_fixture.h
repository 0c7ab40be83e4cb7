/*
 * Puts a SetupAction on parts the test owns, so that a case can drive it and look at the result.
 * The action reaches the fixture through two adapters, one for its environment and one for the
 * other core actions. They read the fixture's fields at the call, so a case sets a field and the
 * next call sees it. One manual timer source serves the environment, the barrier and the wall
 * time. SetUp swaps the process-wide state before filling it and builds the action last; TearDown
 * lets running work end and then releases users before the things they use.
 */
#pragma once

// The setup action over the stand-in core as a real process, a real SQLite file behind the
// profiles, a provider container on a clock the test moves by hand, and a fresh process-wide
// GlobalState whose messages are recorded. The handler forwards every request and can refuse or
// hold chosen ones.

#include "common/async/completer.h"
#include "common/async/copy_of.h"
#include "common/async/single_flight.h"
#include "common/log/common_print.h"
#include "common/storage/preferences.h"
#include "controller/core_authorizer.h"
#include "controller/global_state.h"
#include "controller/recording_user_feedback.h"
#include "controller/setup_action.h"
#include "core/port_probe.h"
#include "core/proxy/proxy_transition_barrier.h"
#include "core/stand_in_core.h"
#include "database/database.h"
#include "hosted/site/hosted_preferences.h"
#include "hosted/transport/connection_verification.h"
#include "hosted/transport/request.h"
#include "l10n/l10n.h"
#include "providers/app/flags.h"
#include "providers/app/runtime.h"
#include "providers/config/settings.h"
#include "providers/database/database_list.h"
#include "providers/database/profiles.h"
#include "providers/providers_test_support.h"
#include "providers/state/profile_state.h"
#include "providers/state/proxies_state.h"
#include "support/log_lines.h"

#include <QDirIterator>
#include <QHostAddress>
#include <QSet>
#include <QTcpSocket>
#include <gtest/gtest.h>

namespace app::test {

// The real channel; a test may answer chosen requests itself.
class ScriptedHandler : public ForwardingHandler {
public:
    using ForwardingHandler::ForwardingHandler;
    using Answer = std::function<std::optional<std::optional<CoreReply>>(ActionMethod, Json&)>;

    // Counts the request first, so one the test answers itself is counted like a forwarded one.
    // The two optionals of Answer differ in meaning: an empty outer one forwards the request,
    // while a filled outer one around an empty inner one ends the request without a reply.
    QCoro::Task<std::optional<CoreReply>> invoke(ActionMethod method, Json data,
                                                 Timeout timeout) override {
        ++counts[method];
        if (answer) {
            // The answer gets the data by reference, so it can also change the request and return
            // std::nullopt to have the changed version forwarded.
            if (auto own = answer(method, data)) {
                co_return *own;
            }
        }
        co_return co_await ForwardingHandler::invoke(method, std::move(data), timeout);
    }

    Answer answer;
    // Indexing with a method that was not sent gives 0, so a case can expect 0 without looking for
    // the key first.
    std::map<ActionMethod, int> counts;
};

inline std::optional<CoreReply> textReply(const QString& text) {
    return CoreReply{Json(text.toStdString()), std::nullopt};
}
// boolReply(false) is still a filled optional: a reply came and its value is false. An empty
// optional would mean that no reply came.
inline std::optional<CoreReply> boolReply(bool value) {
    return CoreReply{Json(value), std::nullopt};
}

// The desktop's service install as the test scripts it; each call counted.
class FakeCoreAuthorizer : public CoreAuthorizer {
public:
    // Counts before it waits, so a case can see that the call has arrived while hold still keeps
    // it open.
    QCoro::Task<AuthorizeCode> authorizeCore() override {
        ++calls;
        if (hold) {
            // The wait is on a copy in the coroutine's own frame, so a case may reset or replace
            // hold meanwhile without destroying the object being awaited.
            const Completer<> gate = *hold;
            co_await gate;
        }
        // Read only after the gate has opened, so a case can still choose the outcome while the
        // call is held.
        co_return code;
    }
    AuthorizeCode code = AuthorizeCode::none;
    std::optional<Completer<>> hold;
    int calls = 0;
};

inline QString profileYaml(const QString& proxy = QStringLiteral("alpha"),
                           const QString& group = QStringLiteral("Main")) {
    // %1 fills both the node's name and the group's member list, so the two cannot drift apart:
    // the defaults give node alpha and group Main with [alpha, DIRECT]. The names go in unquoted,
    // so one with a comma or a brace would break the YAML. The only rule sends traffic to DIRECT,
    // so nothing has to listen on the node's port.
    return QStringLiteral("proxies:\n"
                          "  - {name: %1, type: socks5, server: 127.0.0.1, port: 9}\n"
                          "proxy-groups:\n"
                          "  - {name: %2, type: select, proxies: [%1, DIRECT]}\n"
                          "rules: [\"MATCH,DIRECT\"]\n")
        .arg(proxy, group);
}

// How many lines the process-wide logger took that contain text, since the case began.
inline int loggedCount(const QString& text) {
    int count = 0;
    for (const Log& log : test::caseLogs()) {
        // A line adds at most 1, however often it contains the text. The match is on a substring,
        // so a case that looks for an id ends it with a space: "id=1 " does not match "id=10 ".
        count += log.payload.contains(text) ? 1 : 0;
    }
    return count;
}

// A derived fixture changes behaviour by overriding coreOps, activeLandingProxy or checkIp; a
// single case does it by setting the fields further down.
class SetupActionFixture : public StandInCoreTest<ScriptedHandler> {
protected:
    // Runs before SetUp, so notice texts are English unless a case switches the language itself.
    SetupActionFixture() { AppLocalizations::load(Locale(QStringLiteral("en"))); }

    void SetUp() override {
        StandInCoreTest::SetUp();
        await(commonPrint().clearPersistentLogs());
        // The state found here is kept and put back in TearDown, so that nothing a case does to
        // its own GlobalState reaches the next case. The calls on globalState() below must follow
        // the swap, or they would change the state that is being kept.
        m_previousState = replaceGlobalStateForTesting(std::make_unique<GlobalState>());
        globalState().setDialogHost(feedback);
        globalState().setStatusNotifier(feedback);
        startCore();
        db = std::make_unique<Database>(at("db.sqlite"));
        const std::optional<int> port = findAvailableMixedPort();
        // A failed assertion leaves SetUp at this point, but TearDown still runs, with clock and
        // action null.
        ASSERT_TRUE(port);
        PatchClashConfig settings;
        settings.mixedPort = *port;
        settings.globalUa = QStringLiteral("lumeri-test");
        Profile profile;
        profile.id = 1;
        profile.label = QStringLiteral("one");
        profile.overwriteType = OverwriteType::standard;
        // The id has to agree with profile.id and with the value of currentProfileIdProvider
        // below; otherwise the current profile would have no stored file.
        storeProfile(1, profileYaml().toUtf8());
        // The database and the controller go in as raw pointers, so both must outlive this
        // container.
        clock = std::make_unique<ClockedContainer>(
            std::vector<Override>{databaseProvider.overrideWithValue(db.get()),
                                  profilesProvider.overrideWithValue({profile}),
                                  currentProfileIdProvider.overrideWithValue(int64_t(1)),
                                  patchClashConfigProvider.overrideWithValue(settings),
                                  coreControllerProvider.overrideWithValue(m_controller.get())});
        // The container moves into the global state and clock keeps only its timers in use. From
        // here on, reach the container through container(), not through clock->container.
        globalState().setContainer(std::move(clock->container));
        // Kept alive as the screens and the managers keep them in the client: otherwise a state
        // nobody watches would go back to its seed at the next loop turn.
        keepAlive(patchClashConfigProvider);
        keepAlive(networkSettingProvider);
        keepAlive(appSettingProvider);
        keepAlive(currentProfileIdProvider);
        keepAlive(profilesProvider);
        keepAlive(currentSSIDProvider);
        keepAlive(excludeSSIDsProvider);
        keepAlive(realTunEnableProvider);
        keepAlive(initProvider);
        keepAlive(coreStatusProvider);
        keepAlive(runTimeProvider);
        keepAlive(checkIpNumProvider);
        keepAlive(currentPageLabelProvider);
        keepAlive(groupsProvider);
        keepAlive(totalTrafficProvider);
        // These two set the scene of an application that has finished starting and has its core
        // connected. They come after the subscriptions, because an unwatched state would fall back
        // to its seed.
        container().notifier(initProvider)->setState(true);
        container().notifier(coreStatusProvider)->setState(CoreStatus::connected);
        // With the shared source, the barrier's timers fire only when a case advances the clock.
        barrier.setTimerSource(&clock->timers);
        prefs =
            std::make_unique<Preferences>([path = at("shared_preferences.json")] { return path; });
        hostedPreferences = std::make_unique<HostedPreferences>(*prefs);
        // Has to be last: the action is built on the container, and its environment hands out the
        // barrier, the preferences and the files prepared above.
        makeAction();
    }

    void TearDown() override {
        // Work started without a caller (debounced applies and updates) ends before the state
        // it reports to goes.
        settle();
        // The action goes before the container it was built on, and the subscriptions go before
        // that container too.
        action.reset();
        m_kept.clear();
        feedback->dismissAll();
        // The returned test state is dropped here, and its container with it. Only then may db go,
        // since the container holds a raw pointer to it.
        replaceGlobalStateForTesting(std::move(m_previousState));
        db.reset();
        StandInCoreTest::TearDown();
    }

    // The other actions as the tests stand them in: no core start and no restart, the groups
    // straight from the stand-in core, no hidden-node reconciliation, the run time from the
    // lifecycle's start and no traffic poll. A test derives its own to script a part.
    class StandInCoreOps : public SetupCoreOps {
    public:
        explicit StandInCoreOps(SetupActionFixture& fixture)
            : m_fixture(fixture) {}
        // False reports that nothing was started. As SetUp has already set the status to
        // connected, a start still goes on from here.
        QCoro::Task<bool> tryStartCore(ExecutionMarks) override { co_return false; }
        QCoro::Task<void> restartCore(ExecutionMarks, bool) override {
            throw StateError(QStringLiteral("The core action is not available"));
            // Never reached, but it makes the function a coroutine: the error then appears when
            // the task is awaited and not at the call itself.
            co_return;
        }
        QCoro::Task<std::vector<Group>>
        loadGroups(ExecutionMarks, std::optional<OrderedMap<QString, QString>> selected) override {
            ProviderContainer& c = m_fixture.container();
            // Without a selection from the caller, the current profile's own selections are used,
            // or an empty map when there is no current profile.
            if (!selected) {
                const std::optional<Profile> profile = c.read(currentProfileProvider);
                selected = profile ? profile->selectedMap : OrderedMap<QString, QString>();
            }
            auto groups = m_fixture.m_controller->getProxiesGroups(
                c.read(appSettingProvider).testUrl, c.read(delayDataSourceProvider), *selected,
                ProxiesSortType::none);
            co_return co_await groups;
        }
        QCoro::Task<std::vector<Group>>
        reconcileHiddenSelectionsUnlocked(ExecutionMarks, std::vector<Group> groups,
                                          std::optional<Profile>) override {
            co_return groups;
        }
        // Takes the difference between the wall time and the recorded start: started at
        // 1'800'000'000'000 and advanced by 1000 ms, it publishes 1000. Without a start it
        // publishes no value, which is not the same as 0. It dereferences action, so it may run
        // only once makeAction has stored one.
        void updateRunTime() override {
            const std::optional<int64_t> startedAt = m_fixture.action->lifecycle().startedAt();
            m_fixture.container()
                .notifier(runTimeProvider)
                ->setState(startedAt ? std::optional<int64_t>(m_fixture.wallNow() - *startedAt)
                                     : std::nullopt);
        }
        QCoro::Task<void> updateTraffic() override { co_return; }
        void cancelPendingNetworkCheck() override {}

    protected:
        SetupActionFixture& m_fixture;
    };

    // The fixture's clock, stand-in core, files, barrier, authoriser, preferences and hosted
    // switches.
    class FixtureEnvironment final : public SetupEnvironment {
    public:
        // Keeps only a reference to the fixture, so the action that owns this environment must be
        // gone before the fixture is.
        explicit FixtureEnvironment(SetupActionFixture& fixture)
            : m_fixture(fixture) {}
        TimerSource& timers() override { return m_fixture.clock->timers; }
        int64_t nowMs() override { return m_fixture.wallNow(); }
        CoreController& core() override { return *m_fixture.m_controller; }
        const AppPath& paths() override { return *m_fixture.m_paths; }
        SecureFileStore& files() override { return *m_fixture.m_files; }
        ProxyTransitionBarrier& barrier() override { return m_fixture.barrier; }
        CoreAuthorizer* authorizer() override { return &m_fixture.authorizer; }
        HostedPreferences& preferences() override { return *m_fixture.hostedPreferences; }
        // A null pointer stands for having no session at all. Otherwise a new object is returned
        // per call; that is enough because it has no state of its own and reads the fixture's
        // switches.
        std::shared_ptr<HostedSessionAccess> hostedSession() override {
            if (!m_fixture.sessionExists) {
                return nullptr;
            }
            return std::make_shared<FixtureSession>(m_fixture);
        }
        bool hostedMode() override { return m_fixture.hosted; }
        AppConfig brand() override { return m_fixture.brandConfig; }
        QCoro::Task<bool> detectIpv6() override {
            // Counted on entry, so a case can tell whether a probe was made, whatever its result.
            ++m_fixture.ipv6Probes;
            co_return copyOf(m_fixture.ipv6Usable);
        }
        // Goes through the fixture's virtual method, so a derived fixture decides what is active.
        std::optional<Json> landingProxy() override { return m_fixture.activeLandingProxy(); }
        QString externalControllerSecret() override { return {}; }
        QCoro::Task<Result<IpInfo>> checkIp(bool bypassAppProxy,
                                            std::optional<int> proxyPort) override {
            return m_fixture.checkIp(bypassAppProxy, proxyPort);
        }

    private:
        SetupActionFixture& m_fixture;
    };

    class FixtureSession final : public HostedSessionAccess {
    public:
        explicit FixtureSession(SetupActionFixture& fixture)
            : m_fixture(fixture) {}
        bool initialized() const override { return m_fixture.sessionInitialized; }
        // Only reports the switch. It stops nothing itself, so a stop seen in a test comes from
        // the action's reaction to false.
        bool enforceOfflineLease() override { return m_fixture.leaseValid; }
        bool canUseService() const override { return m_fixture.serviceUsable; }
        bool signedIn() const override { return m_fixture.signedIn; }

    private:
        SetupActionFixture& m_fixture;
    };

    // The other actions a test scripts; the stand-ins by default.
    virtual std::shared_ptr<SetupCoreOps> coreOps() {
        // Called from SetUp by way of makeAction and not from the constructor, so the override of
        // a derived fixture is the one that runs.
        return std::make_shared<StandInCoreOps>(*this);
    }
    // The hosted landing proxy's map; none by default.
    virtual std::optional<Json> activeLandingProxy() { return std::nullopt; }
    // The verified connect's address check; the client's request helper by default.
    virtual QCoro::Task<Result<IpInfo>> checkIp(bool bypassAppProxy, std::optional<int> proxyPort) {
        return request().checkIp(bypassAppProxy, std::nullopt, proxyPort);
    }

    // wallShift moves the wall time without firing timers. With the timers at 2000 and a shift of
    // -5000, the result is 1'799'999'997'000.
    int64_t wallNow() const { return kWallStart + clock->timers.now().count() + wallShift; }

    // May be called again for a second action. The new one is complete before the assignment
    // destroys the old one, so for a moment both exist.
    void makeAction() {
        action = std::make_unique<SetupAction>(
            container(), std::make_shared<FixtureEnvironment>(*this), coreOps());
    }

    // Runs the loop until no apply, update, start or stop runs or waits.
    void settle() {
        // A null action counts as settled, which TearDown needs when SetUp stopped early. The
        // manual clock is not advanced here, so work still waiting for a timer is not brought to
        // run.
        runUntil([this] {
            return !action ||
                   (!action->profileApplyMutex().isLocked() &&
                    !action->runtimeLifecycleMutex().isLocked() && action->applyingCount() == 0);
        });
        // The condition is never true, so this turns the loop for 20 ms and lets events run that
        // neither the locks nor the count show.
        runUntil([] { return false; }, std::chrono::milliseconds(20));
    }

    ProviderContainer& container() { return globalState().container(); }
    template <class P>
    void keepAlive(const P& p) {
        // The listener does nothing; holding the subscription is what keeps the state alive, until
        // TearDown clears the list.
        m_kept.push_back(container().listen(p, [](const auto&, const auto&) {}));
    }
    ManualTimerSource& timers() { return clock->timers; }
    // Returns a copy, so changing it has no effect on the provider; changeSettings is the way to
    // write.
    PatchClashConfig settings() { return container().read(patchClashConfigProvider); }
    void changeSettings(const std::function<void(PatchClashConfig&)>& change) {
        // The change is made on a copy, and the returned copy becomes the new state.
        container().notifier(patchClashConfigProvider)->update([&](PatchClashConfig s) {
            change(s);
            return s;
        });
    }
    // Reads the setting anew at the call, because port recovery may have moved it since the last
    // look.
    int64_t mixedPort() { return settings().mixedPort; }
    std::optional<int64_t> runTime() { return container().read(runTimeProvider); }

    // Whether something listens on the loopback port.
    static bool listening(int64_t port) {
        QTcpSocket socket;
        // Makes a real connection and blocks for up to 2000 ms without turning the loop. That
        // works because the core is a process of its own.
        socket.connectToHost(QHostAddress::LocalHost, quint16(port));
        return socket.waitForConnected(2000);
    }

    QStringList noticeTexts() const {
        QStringList texts;
        for (const auto& notice : feedback->notices) {
            texts << notice.text;
        }
        return texts;
    }

    static constexpr int64_t kWallStart = 1'800'000'000'000;

    std::shared_ptr<RecordingUserFeedback> feedback = std::make_shared<RecordingUserFeedback>();
    std::unique_ptr<Database> db;
    std::unique_ptr<ClockedContainer> clock;
    ProxyTransitionBarrier barrier;
    FakeCoreAuthorizer authorizer;
    std::unique_ptr<Preferences> prefs;
    std::unique_ptr<HostedPreferences> hostedPreferences;
    std::unique_ptr<SetupAction> action;

    // The defaults describe plain mode with a healthy session behind it, so setting hosted alone
    // gives a usable hosted case.
    bool hosted = false;
    bool sessionExists = true;
    bool sessionInitialized = true;
    bool leaseValid = true;
    bool serviceUsable = true;
    bool signedIn = true;
    AppConfig brandConfig;
    bool ipv6Usable = true;
    int ipv6Probes = 0;
    int64_t wallShift = 0;

private:
    std::vector<ProviderSubscription> m_kept;
    std::unique_ptr<GlobalState> m_previousState;
};

} // namespace app::test
