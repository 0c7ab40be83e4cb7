#include "manager/core_manager.h"

#include "core/stand_in_core.h"
#include "core/user_error_message.h"
#include "l10n/app_localizations.h"
#include "providers/app/flags.h"
#include "providers/app/runtime.h"
#include "providers/config/settings.h"
#include "support/chinese_texts.h"

#include <csignal>
#include <gtest/gtest.h>

namespace app {
namespace {

using std::chrono::milliseconds;

// Counts the startLog requests on their way to the core.
class CountingHandler : public test::ForwardingHandler {
public:
    using ForwardingHandler::ForwardingHandler;
    QCoro::Task<std::optional<CoreReply>> invoke(ActionMethod method, Json data,
                                                 Timeout timeout) override {
        if (method == ActionMethod::startLog) {
            ++startLogs;
        }
        return ForwardingHandler::invoke(method, std::move(data), timeout);
    }
    int startLogs = 0;
};

class CoreManagerTest : public test::StandInCoreTest<CountingHandler> {
protected:
    void SetUp() override {
        StandInCoreTest::SetUp();
        startCore();
        container.notifier(coreStatusProvider)->setState(CoreStatus::connected);
    }
    void TearDown() override {
        manager.reset();
        StandInCoreTest::TearDown();
    }

    void makeManager() {
        CoreManagerActions actions;
        actions.fullSetup = [this] { ++fullSetups; };
        actions.updateConfigDebounce = [this] { ++configUpdates; };
        actions.handleCoreInterrupted = [this] {
            ++interruptions;
            container.notifier(runTimeProvider)->setState(std::nullopt);
        };
        // A restart as the core action does it: connect a new core, initialise it and, asked to
        // restore, start the runtime again.
        actions.restartCore = [this](bool restore) -> QCoro::Task<void> {
            restores.push_back(restore);
            co_await m_controller->preload();
            if (!co_await m_controller->init(10)) {
                throw StateError("init failed");
            }
            container.notifier(coreStatusProvider)->setState(CoreStatus::connected);
            if (restore) {
                container.notifier(runTimeProvider)->setState(0);
            }
        };
        actions.updateGroupsDebounce = [this] { ++groupRefreshes; };
        actions.runtimeRequestGeneration = [this] { return generation; };
        actions.lastRuntimeRequest = [this] { return lastRequest; };
        actions.showNotifier = [this](const QString& text) { notices << text; };
        actions.isForeground = [] { return true; };
        actions.hostedMode = [] { return false; };
        CoreManagerOptions options;
        options.clock = [this] { return now; };
        manager = std::make_unique<CoreManager>(container, *m_controller, actions, options);
    }

    // Kills the core as a crash would and waits for the manager's recovery to end.
    void crashAndRecover() {
        const auto pid = m_service->childPid();
        ASSERT_TRUE(pid);
        const int before = interruptions;
        ::kill(pid_t(*pid), SIGKILL);
        ASSERT_TRUE(test::runUntil([&] { return interruptions > before; }));
        ASSERT_TRUE(manager->lastRecovery());
        test::await(*manager->lastRecovery());
    }

    ProviderContainer container;
    std::unique_ptr<CoreManager> manager;
    int fullSetups = 0;
    int configUpdates = 0;
    int interruptions = 0;
    int groupRefreshes = 0;
    int64_t generation = 0;
    std::optional<bool> lastRequest;
    std::vector<bool> restores;
    QStringList notices;
    int64_t now = 1'000'000'000'000;
};

TEST_F(CoreManagerTest, WatchesTheProfileTheLiveSettingsAndTheLogSwitch) {
    makeManager();
    EXPECT_TRUE(test::runUntil([&] { return m_handler->startLogs == 1; }));
    AppSettingProps settings = container.read(appSettingProvider);
    settings.openLogs = true;
    container.notifier(appSettingProvider)->setState(settings);
    settings.openLogs = false; // switching logs off still tells the core
    container.notifier(appSettingProvider)->setState(settings);
    EXPECT_TRUE(test::runUntil([&] { return m_handler->startLogs == 3; }));

    // A manager made while the core is still coming up leaves the log setting to the core's
    // start, instead of a request that waits out its time limit.
    manager.reset();
    container.notifier(coreStatusProvider)->setState(CoreStatus::connecting);
    makeManager();
    container.notifier(coreStatusProvider)->setState(CoreStatus::connected);
    EXPECT_EQ(m_handler->startLogs, 3);

    // A profile that is current only for a moment is not set up.
    container.notifier(currentProfileIdProvider)->setState(1);
    container.notifier(currentProfileIdProvider)->setState(2);
    EXPECT_EQ(fullSetups, 0);
    QCoreApplication::processEvents();
    EXPECT_EQ(fullSetups, 1);

    PatchClashConfig patch = container.read(patchClashConfigProvider);
    patch.mixedPort = 7999;
    container.notifier(patchClashConfigProvider)->setState(patch);
    EXPECT_EQ(configUpdates, 1);
}

TEST_F(CoreManagerTest, AKilledCoreIsRecoveredAndARunningStartRestored) {
    container.notifier(runTimeProvider)->setState(1000);
    makeManager();
    crashAndRecover();
    EXPECT_EQ(interruptions, 1);
    EXPECT_EQ(restores, std::vector<bool>{true});
    EXPECT_EQ(container.read(coreStatusProvider), CoreStatus::connected);
    EXPECT_EQ(container.read(runTimeProvider), std::optional<int64_t>(0));
    EXPECT_TRUE(test::await(m_controller->isInit()));
    EXPECT_TRUE(notices.isEmpty());

    // A second crash 10 s after the first recovery started: no attempt, one hint.
    now += 10'000'000;
    crashAndRecover();
    EXPECT_EQ(restores.size(), 1u);
    EXPECT_EQ(notices, QStringList{AppLocalizations().hostedCoreRetryHint()});
    EXPECT_EQ(container.read(coreStatusProvider), CoreStatus::disconnected);
}

TEST_F(CoreManagerTest, AStopRequestedBeforeTheCrashIsNotUndone) {
    container.notifier(runTimeProvider)->setState(1000);
    makeManager();
    // A stop was requested while the core restarted: the counter moved on and the last
    // request was a stop.
    manager->onCrash(QStringLiteral("gone"));
    generation = 5;
    lastRequest = false;
    ASSERT_TRUE(manager->lastRecovery());
    test::await(*manager->lastRecovery());
    EXPECT_EQ(restores, std::vector<bool>{false});
}

TEST_F(CoreManagerTest, ACrashWhileNotConnectedChangesNothing) {
    makeManager();
    container.notifier(coreStatusProvider)->setState(CoreStatus::connecting);
    manager->onCrash(QStringLiteral("gone"));
    EXPECT_FALSE(manager->lastRecovery());
    EXPECT_EQ(interruptions, 0);
}

TEST_F(CoreManagerTest, EventsBecomeStateAndNotifications) {
    test::speakChinese();
    makeManager();
    // The log list keeps entries while something shows it.
    const auto shown = container.listen(logsProvider, [](const auto&, const auto&) {});
    // Lines as the core's events bring them: stamped when read.
    const auto line = [](LogLevel level) {
        Log log = Log::app(QStringLiteral("internal panic"));
        log.logLevel = level;
        return log;
    };
    manager->onLog(line(LogLevel::error));
    manager->onLog(line(LogLevel::warning));
    EXPECT_EQ(container.read(logsProvider).size(), 2u);
    EXPECT_EQ(notices, QStringList{QStringLiteral("代理核心暂时未准备完成，请稍后重试")});

    notices.clear();
    manager->onGeoUpdate(QStringLiteral("GEOIP"), true, false, std::nullopt);
    EXPECT_TRUE(container.read(isUpdatingProvider(geoResourceUpdatingKey(GeoResource::GEOIP))));
    manager->onGeoUpdate(QStringLiteral("GEOIP"), false, false,
                         QStringLiteral("dial tcp: timeout"));
    EXPECT_FALSE(container.read(isUpdatingProvider(geoResourceUpdatingKey(GeoResource::GEOIP))));
    const AppLocalizations texts;
    ASSERT_EQ(notices.size(), 3);
    EXPECT_EQ(notices[0], texts.geoUpdating(QStringLiteral("GEOIP")));
    EXPECT_EQ(notices[1], texts.geoUpdated(QStringLiteral("GEOIP")));
    EXPECT_EQ(notices[2], userFacingErrorMessage(QStringLiteral("dial tcp: timeout")));
}

} // namespace
} // namespace app
