#pragma once

// The setup action over the stand-in core as a real process, a real SQLite file behind the
// profiles, a provider container on a clock the test moves by hand, and a fresh process-wide
// GlobalState whose messages are recorded. The handler forwards every request and can refuse or
// hold chosen ones.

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

    QCoro::Task<std::optional<CoreReply>> invoke(ActionMethod method, Json data,
                                                 Timeout timeout) override {
        ++counts[method];
        if (answer) {
            if (auto own = answer(method, data)) {
                co_return *own;
            }
        }
        co_return co_await ForwardingHandler::invoke(method, std::move(data), timeout);
    }

    Answer answer;
    std::map<ActionMethod, int> counts;
};

inline std::optional<CoreReply> textReply(const QString& text) {
    return CoreReply{Json(text.toStdString()), std::nullopt};
}
inline std::optional<CoreReply> boolReply(bool value) {
    return CoreReply{Json(value), std::nullopt};
}

// The desktop's service install as the test scripts it; each call counted.
class FakeCoreAuthorizer : public CoreAuthorizer {
public:
    QCoro::Task<AuthorizeCode> authorizeCore() override {
        ++calls;
        if (hold) {
            const Completer<> gate = *hold;
            co_await gate;
        }
        co_return code;
    }
    AuthorizeCode code = AuthorizeCode::none;
    std::optional<Completer<>> hold;
    int calls = 0;
};

inline QString profileYaml(const QString& proxy = QStringLiteral("alpha"),
                           const QString& group = QStringLiteral("Main")) {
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
        count += log.payload.contains(text) ? 1 : 0;
    }
    return count;
}

class SetupActionFixture : public StandInCoreTest<ScriptedHandler> {
protected:
    SetupActionFixture() { AppLocalizations::load(Locale(QStringLiteral("en"))); }

    void SetUp() override {
        StandInCoreTest::SetUp();
        await(commonPrint().clearPersistentLogs());
        m_previousState = replaceGlobalStateForTesting(std::make_unique<GlobalState>());
        globalState().setDialogHost(feedback);
        globalState().setStatusNotifier(feedback);
        startCore();
        db = std::make_unique<Database>(at("db.sqlite"));
        const std::optional<int> port = findAvailableMixedPort();
        ASSERT_TRUE(port);
        PatchClashConfig settings;
        settings.mixedPort = *port;
        settings.globalUa = QStringLiteral("lumeri-test");
        Profile profile;
        profile.id = 1;
        profile.label = QStringLiteral("one");
        profile.overwriteType = OverwriteType::standard;
        storeProfile(1, profileYaml().toUtf8());
        clock = std::make_unique<ClockedContainer>(
            std::vector<Override>{databaseProvider.overrideWithValue(db.get()),
                                  profilesProvider.overrideWithValue({profile}),
                                  currentProfileIdProvider.overrideWithValue(int64_t(1)),
                                  patchClashConfigProvider.overrideWithValue(settings),
                                  coreControllerProvider.overrideWithValue(m_controller.get())});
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
        container().notifier(initProvider)->setState(true);
        container().notifier(coreStatusProvider)->setState(CoreStatus::connected);
        barrier.setTimerSource(&clock->timers);
        prefs =
            std::make_unique<Preferences>([path = at("shared_preferences.json")] { return path; });
        hostedPreferences = std::make_unique<HostedPreferences>(*prefs);
        makeAction();
    }

    void TearDown() override {
        // Work started without a caller (debounced applies and updates) ends before the state
        // it reports to goes.
        settle();
        action.reset();
        m_kept.clear();
        feedback->dismissAll();
        replaceGlobalStateForTesting(std::move(m_previousState));
        db.reset();
        StandInCoreTest::TearDown();
    }

    virtual SetupActionOptions options() {
        SetupActionOptions o;
        o.timers = &clock->timers;
        o.clock = [this] { return kWallStart + clock->timers.now().count() + wallShift; };
        o.core = m_controller.get();
        o.paths = m_paths.get();
        o.files = m_files.get();
        o.barrier = &barrier;
        o.authorizer = &authorizer;
        o.preferences = hostedPreferences.get();
        o.hostedMode = [this] { return hosted; };
        o.hostedSession = [this]() -> std::optional<HostedSessionAccess> {
            if (!sessionExists) {
                return std::nullopt;
            }
            return HostedSessionAccess{
                [this] { return sessionInitialized; }, [this] { return leaseValid; },
                [this] { return serviceUsable; }, [this] { return signedIn; }};
        };
        o.brand = [this] { return brandConfig; };
        o.detectIpv6 = [this]() -> QCoro::Task<bool> {
            ++ipv6Probes;
            co_return ipv6Usable;
        };
        return o;
    }

    void makeAction() {
        action = std::make_unique<SetupAction>(container(), options());
        action->setHooks(hooks());
    }

    virtual SetupActionHooks hooks() { return {}; }

    // Runs the loop until no apply, update, start or stop runs or waits.
    void settle() {
        runUntil([this] {
            return !action ||
                   (!action->profileApplyMutex().isLocked() &&
                    !action->runtimeLifecycleMutex().isLocked() && action->applyingCount() == 0);
        });
        runUntil([] { return false; }, std::chrono::milliseconds(20));
    }

    ProviderContainer& container() { return globalState().container(); }
    template <class P>
    void keepAlive(const P& p) {
        m_kept.push_back(container().listen(p, [](const auto&, const auto&) {}));
    }
    ManualTimerSource& timers() { return clock->timers; }
    PatchClashConfig settings() { return container().read(patchClashConfigProvider); }
    void changeSettings(const std::function<void(PatchClashConfig&)>& change) {
        container().notifier(patchClashConfigProvider)->update([&](PatchClashConfig s) {
            change(s);
            return s;
        });
    }
    int64_t mixedPort() { return settings().mixedPort; }
    std::optional<int64_t> runTime() { return container().read(runTimeProvider); }

    // Whether something listens on the loopback port.
    static bool listening(int64_t port) {
        QTcpSocket socket;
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
