#pragma once

// The actions against the stand-in core as a real process, a real database file, a fresh
// GlobalState with its dialogs and messages recorded, a container on a clock the test moves by
// hand, and a recording lifecycle in place of the setup action.

#include "controller/action_support.h"
#include "controller/global_state.h"
#include "controller/recording_user_feedback.h"
#include "core/stand_in_core.h"
#include "database/database.h"
#include "l10n/l10n.h"
#include "models/services.h"
#include "platform/secret_store.h"
#include "providers/app/runtime.h"
#include "providers/config/settings.h"
#include "providers/database/database_list.h"
#include "providers/database/profiles.h"
#include "providers/providers_test_support.h"
#include "providers/state/profile_state.h"

#include <QDateTime>
#include <QTcpServer>
#include <functional>
#include <map>
#include <set>
#include <vector>

namespace app::test {

// Counts the requests of each method and can refuse chosen ones with a text.
class CountingHandler : public ForwardingHandler {
public:
    using ForwardingHandler::ForwardingHandler;

    QCoro::Task<std::optional<CoreReply>> invoke(ActionMethod method, Json data,
                                                 Timeout timeout) override {
        ++calls[method];
        if (refused.count(method)) {
            throw StateError(QStringLiteral("refused by the test"));
        }
        if (answeredFalse.count(method)) {
            co_return CoreReply{Json(false), std::nullopt};
        }
        if (method == ActionMethod::deleteFile && !refuseDeletesWith.isEmpty()) {
            co_return CoreReply{Json(refuseDeletesWith.toStdString()), std::nullopt};
        }
        if (method == ActionMethod::changeProxy) {
            const Json params = data.is_string() ? Json::parse(data.get<std::string>()) : data;
            changes.push_back(QString::fromStdString(params.value("group-name", std::string())) +
                              "=" +
                              QString::fromStdString(params.value("proxy-name", std::string())));
        }
        if (method == ActionMethod::asyncTestDelay) {
            const Json params = data.is_string() ? Json::parse(data.get<std::string>()) : data;
            delayTests.push_back(QString::fromStdString(params.value("proxy-name", std::string())));
            maxDelayTestsInFlight = std::max(maxDelayTestsInFlight, ++delayTestsInFlight);
            auto forwarding = ForwardingHandler::invoke(method, std::move(data), timeout);
            std::optional<CoreReply> reply = co_await std::move(forwarding);
            --delayTestsInFlight;
            co_return reply;
        }
        co_return co_await ForwardingHandler::invoke(method, std::move(data), timeout);
    }
    // A core whose shutdown never returns, when hangDestroy is set.
    QCoro::Task<bool> destroy() override {
        if (hangDestroy) {
            Completer<bool> never;
            co_return co_await never;
        }
        co_return co_await ForwardingHandler::destroy();
    }
    int count(ActionMethod method) const {
        const auto it = calls.find(method);
        return it == calls.end() ? 0 : it->second;
    }

    std::map<ActionMethod, int> calls;
    std::set<ActionMethod> refused;       // these fail without reaching the core
    std::set<ActionMethod> answeredFalse; // these are answered "false" without reaching it
    QString refuseDeletesWith;            // deletions answered with this text, not made
    bool hangDestroy = false;
    QStringList changes;    // "group=proxy" of each change request, in order
    QStringList delayTests; // the proxy of each delay request, in order
    int delayTestsInFlight = 0;
    int maxDelayTestsInFlight = 0;
};

// Starts and stops nothing but the run time, and remembers what it was asked.
class RecordingLifecycle : public RuntimeLifecycle {
public:
    explicit RecordingLifecycle(ProviderContainer*& container)
        : m_container(container) {}

    QCoro::Task<void> updateStatus(bool isStart, bool isInit, ExecutionMarks marks) override {
        statusMarks.push_back(marks);
        statusRequests.push_back(isStart);
        ++requestGeneration;
        lastRequest = isStart;
        if (failNextStop && !isStart) {
            failNextStop = false;
            throw StateError(QStringLiteral("stop refused"));
        }
        started =
            isStart ? std::optional<int64_t>(QDateTime::currentMSecsSinceEpoch()) : std::nullopt;
        m_container->notifier(runTimeProvider)
            ->setState(started ? std::optional<int64_t>(0) : std::nullopt);
        co_return;
    }
    std::optional<int64_t> startedAt() const override { return started; }
    bool runtimeActive() const override { return started.has_value(); }
    AsyncMutex& profileApplyMutex() override { return mutex; }
    int64_t runtimeRequestGeneration() const override { return requestGeneration; }
    std::optional<bool> lastRuntimeRequest() const override { return lastRequest; }
    int pendingStartRequests() const override { return 0; }
    QCoro::Task<void> applyProfile(bool force, bool rethrowErrors, ExecutionMarks) override {
        ++applies;
        co_return;
    }
    void applyProfileDebounce() override { ++debouncedApplies; }
    void cancelApplyProfileDebounce() override { ++cancelledApplies; }
    QCoro::Task<void> applyProfileUnlocked(Profile profile, ExecutionMarks) override {
        appliedProfiles.push_back(profile.id);
        if (refuseApplies) {
            throw StateError(QStringLiteral("apply refused"));
        }
        if (onApply) {
            auto applying = onApply(std::move(profile));
            co_await std::move(applying);
        }
    }
    void skipFullSetupOnce(int64_t profileId) override { skippedFullSetup = profileId; }
    void changeMode(Mode mode) override { modeChanges.push_back(mode); }
    QCoro::Task<bool> requestAdmin(ExecutionMarks) override { co_return adminGranted; }

    std::vector<bool> statusRequests;
    std::vector<ExecutionMarks> statusMarks;
    std::optional<int64_t> started;
    AsyncMutex mutex;
    int64_t requestGeneration = 0;
    std::optional<bool> lastRequest;
    bool failNextStop = false;
    int applies = 0;
    int debouncedApplies = 0;
    int cancelledApplies = 0;
    std::vector<int64_t> appliedProfiles;
    bool refuseApplies = false;
    // What an apply does besides being recorded (a test hands the profile to the core).
    std::function<QCoro::Task<void>(Profile)> onApply;
    std::optional<int64_t> skippedFullSetup;
    bool adminGranted = true;
    std::vector<Mode> modeChanges;

private:
    ProviderContainer*& m_container;
};

class ActionFixture : public StandInCoreTest<CountingHandler> {
protected:
    ActionFixture() { AppLocalizations::load(Locale(QStringLiteral("en"))); }

    void SetUp() override {
        StandInCoreTest<CountingHandler>::SetUp();
        m_previous = replaceGlobalStateForTesting(std::make_unique<GlobalState>());
        globalState().setDialogHost(m_feedback);
        globalState().setStatusNotifier(m_feedback);
        globalState().setUrlOpener([this](const QUrl& url) {
            m_opened.push_back(url);
            return true;
        });
        m_db = std::make_unique<Database>(at("data/database.sqlite"));
        m_clock = std::make_unique<ClockedContainer>(std::vector<Override>{
            coreControllerProvider.overrideWithValue(m_controller.get()),
            databaseProvider.overrideWithValue(m_db.get()),
            runtimeLifecycleProvider.overrideWithValue(
                std::shared_ptr<RuntimeLifecycle>(std::shared_ptr<void>(), &m_lifecycle))});
        m_containerPtr = m_clock->container.get();
        globalState().setContainer(std::move(m_clock->container));
        // The settings live while the settings document is watched, as in the client.
        m_settingsHold = container().listen(configProvider, [](const Config&, const Config&) {});
        container().notifier(profilesProvider)->setState({});
    }

    void TearDown() override {
        // What the case left in flight ends while its store, database and state still live.
        drainBackgroundWork();
        // An exit gave up waiting on the secret store for the rest of the process.
        platform::resumeSecretStoreCallsForTesting();
        m_settingsHold = {};
        m_feedback->dismissAll();
        replaceGlobalStateForTesting(std::move(m_previous));
        m_db.reset();
        StandInCoreTest<CountingHandler>::TearDown();
    }

    ProviderContainer& container() { return *m_containerPtr; }
    ManualTimerSource& timers() { return m_clock->timers; }

    // Runs the task while the hand-moved clock goes on in steps of step.
    template <class T>
    T awaitTicking(QCoro::Task<T>&& task,
                   std::chrono::milliseconds step = std::chrono::milliseconds(50)) {
        QTimer ticker;
        QObject::connect(&ticker, &QTimer::timeout, [&] { timers().advance(step); });
        ticker.start(1);
        return await(std::move(task));
    }

    // A running core with a configuration of these loopback proxies and groups (YAML lines).
    void runConfig(const QString& proxiesAndGroups) {
        startCore();
        const QString stored = await(m_paths->configFilePath());
        await(m_files->writePath(stored,
                                 (proxiesAndGroups + "rules: [\"MATCH,DIRECT\"]\n").toUtf8()));
        ASSERT_EQ(await(m_controller->setupConfigFromSecureFile(stored, SetupParams{})), QString());
        container().notifier(initProvider)->setState(true);
        container().notifier(coreStatusProvider)->setState(CoreStatus::connected);
    }

    // A loopback listener that stands for a proxy server; its port.
    quint16 listener() {
        auto server = std::make_unique<QTcpServer>();
        EXPECT_TRUE(server->listen(QHostAddress::LocalHost, 0));
        const quint16 port = server->serverPort();
        m_listeners.push_back(std::move(server));
        return port;
    }

    // A running core, and profile files kept, downloaded and checked as the client does; the
    // test's TearDown puts the services back.
    void useClientModelServices() {
        startCore();
        auto& services = modelServices();
        services.paths = m_paths.get();
        services.secureFiles = m_files.get();
        services.downloader = requestProfileDownloader();
        services.validateConfig = [this](QString text) {
            return m_controller->validateConfigData(std::move(text));
        };
    }

    // Stores profile and makes it current.
    void useProfile(const Profile& profile) {
        await(container().notifier(profilesProvider)->putAwaited(profile));
        container().notifier(currentProfileIdProvider)->setState(profile.id);
    }

    std::shared_ptr<RecordingUserFeedback> m_feedback = std::make_shared<RecordingUserFeedback>();
    std::unique_ptr<Database> m_db;
    std::unique_ptr<ClockedContainer> m_clock;
    ProviderContainer* m_containerPtr = nullptr;
    RecordingLifecycle m_lifecycle{m_containerPtr};
    std::vector<std::unique_ptr<QTcpServer>> m_listeners;
    ProviderSubscription m_settingsHold;
    std::vector<QUrl> m_opened;

private:
    std::unique_ptr<GlobalState> m_previous;
};

} // namespace app::test
