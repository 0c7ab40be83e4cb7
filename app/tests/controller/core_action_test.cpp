#include "action_fixture.h"
#include "controller/attach_steps.h"
#include "controller/core_action.h"
#include "controller/desktop_chain.h"
#include "providers/app/flags.h"
#include "support/log_lines.h"

namespace app::test {
namespace {

// Counts the shutdowns and can keep the core from ever connecting.
class RestartCountingHandler : public CountingHandler {
public:
    using CountingHandler::CountingHandler;
    QCoro::Task<bool> shutdown(bool wait) override {
        ++shutdowns;
        co_return co_await CountingHandler::shutdown(wait);
    }
    QCoro::Task<QString> preload() override {
        if (neverConnects) {
            // Waits on a copy held in the coroutine's own frame. Completing the member still
            // answers it, as the last lines of the give-up case rely on.
            const Completer<QString> held = never;
            co_return co_await held;
        }
        co_return co_await CountingHandler::preload();
    }
    int shutdowns = 0;
    // Has to be set before the connect begins, because preload() reads it once at its start.
    bool neverConnects = false;
    // Answered only when the case ends, so that no waiter is left behind.
    Completer<QString> never;
};

class CoreActionTest : public ActionFixture {
protected:
    void SetUp() override {
        ActionFixture::SetUp();
        action = container().read(coreActionProvider);
    }
    CoreStatus status() { return container().read(coreStatusProvider); }

    // Runs a restart with the clock moving, except while the real core process is still
    // connecting: a loaded machine must not make the 15 s limit pass before it could answer.
    void awaitRestart(QCoro::Task<void>&& task) {
        // A real timer drives the test clock: each tick, about 1 ms apart, moves it by 50 ms, so
        // 15 s of test time would take 300 ticks.
        QTimer ticker;
        QObject::connect(&ticker, &QTimer::timeout, [this] {
            // The clock stands still only while the status is connecting and the core has not
            // answered. After the answer it must move, since the 300 ms minimum of the connect
            // runs on it.
            if (m_controller->isCompleted() || status() != CoreStatus::connecting) {
                timers().advance(std::chrono::milliseconds(50));
            }
        });
        ticker.start(1);
        // Awaiting runs the event loop, which lets the ticker fire. The ticker is local, so the
        // clock stops with this call.
        await(std::move(task));
    }

    std::shared_ptr<CoreAction> action;
};

TEST_F(CoreActionTest, ConnectingTakesAtLeast300msAndMarksTheCoreConnected) {
    auto connecting = action->connectCore();
    // The status changes before the first wait, so it is visible as soon as the call returns.
    EXPECT_EQ(status(), CoreStatus::connecting);
    // The core's real answer is awaited first, so that what remains is the minimum time alone. At
    // 299 ms the status must still be connecting, and 1 ms more ends it.
    ASSERT_TRUE(runUntil([&] { return m_controller->isCompleted(); }));
    timers().advance(std::chrono::milliseconds(299));
    EXPECT_EQ(status(), CoreStatus::connecting);
    timers().advance(std::chrono::milliseconds(1));
    EXPECT_TRUE(await(std::move(connecting)));
    EXPECT_EQ(status(), CoreStatus::connected);
}

TEST_F(CoreActionTest, TwoRestartsShareOneAndALaterRestoreRequestStartsTheRuntimeAgain) {
    startCore();
    container().notifier(initProvider)->setState(true);
    container().notifier(coreStatusProvider)->setState(CoreStatus::connected);
    // The first caller does not want the runtime started and the second does. The second joins the
    // running restart, and its wish wins.
    auto first = action->restartCore(false);
    auto second = action->restartCore(true);
    awaitRestart(std::move(first));
    awaitRestart(std::move(second));
    EXPECT_EQ(status(), CoreStatus::connected);
    // One restart: the runtime came back once, as the second caller asked.
    EXPECT_EQ(m_lifecycle.statusRequests, std::vector<bool>{true});
    // The mark ties the request to this action's own restart, so the lifecycle can tell it from
    // one made by the user.
    EXPECT_TRUE(m_lifecycle.statusMarks.at(0).inCoreRestartOf(action.get()));
    // Starting the runtime replaces the separate apply. The next case, where the runtime stays
    // down, expects one apply instead.
    EXPECT_EQ(m_lifecycle.applies, 0);
}

TEST_F(CoreActionTest, AStopAskedDuringARestartLeavesTheRuntimeStopped) {
    startCore();
    container().notifier(initProvider)->setState(true);
    container().notifier(coreStatusProvider)->setState(CoreStatus::connected);
    auto restarting = action->restartCore(true);
    // The stop arrives while the restart is still under way, although that restart was asked to
    // bring the runtime back.
    await(m_lifecycle.updateStatus(false, false, {}));
    awaitRestart(std::move(restarting));
    // The single entry is the stop itself; a restart that ignored it would have added a true.
    EXPECT_EQ(m_lifecycle.statusRequests, std::vector<bool>{false});
    EXPECT_EQ(m_lifecycle.applies, 1);
}

TEST_F(CoreActionTest, TryStartCoreOnARunningInitialisedCoreRestartsNothing) {
    startCore();
    container().notifier(initProvider)->setState(true);
    container().notifier(coreStatusProvider)->setState(CoreStatus::connected);
    // False says that no start took place, and the empty lifecycle records below confirm it.
    EXPECT_FALSE(await(action->tryStartCore()));
    EXPECT_EQ(status(), CoreStatus::connected);
    EXPECT_EQ(m_lifecycle.applies, 0);
    EXPECT_TRUE(m_lifecycle.statusRequests.empty());
}

TEST_F(CoreActionTest, ReadinessBeforeTheAttachAnswersAtOnceWithoutAskingTheCore) {
    // A copy of the call counts, so that a request of any kind made by the two checks would show
    // up as a difference.
    const auto before = m_handler->calls;
    EXPECT_TRUE(await(action->ensureReadyForOperation()));
    EXPECT_TRUE(await(action->ensureTransportReadyForOperation()));
    EXPECT_EQ(m_handler->calls, before);
}

TEST_F(CoreActionTest, ACoreThatNeverConnectsIsGivenUpAt15sWithOneNotification) {
    // A handler of its own over the same service: its core never answers the connect.
    RestartCountingHandler silent(*m_service);
    silent.neverConnects = true;
    CoreController controller(silent,
                              CoreController::Options{m_paths.get(), m_files.get(), at("seeds")});
    // A child container swaps in the silent controller and leaves the fixture's own untouched. The
    // action is built on the child, so it finds that controller, and the status is read there too.
    ProviderContainer scoped({coreControllerProvider.overrideWithValue(&controller)}, &container());
    CoreAction action(scoped);
    auto connecting = action.connectCore();
    // One millisecond short of the 15 s limit the action still waits; the next one makes it give
    // up.
    timers().advance(std::chrono::milliseconds(14999));
    EXPECT_EQ(scoped.read(coreStatusProvider), CoreStatus::connecting);
    timers().advance(std::chrono::milliseconds(1));
    EXPECT_FALSE(await(std::move(connecting)));
    EXPECT_EQ(scoped.read(coreStatusProvider), CoreStatus::disconnected);
    EXPECT_EQ(m_feedback->notices.size(), 1u);
    // The connect was given up, but its coroutine still waits on this completer. It is answered
    // while the handler and controller exist, because they are destroyed at the end of the case.
    silent.never.complete(QStringLiteral("gone"));
    // The condition never holds, so this simply runs the event loop for 20 ms and lets the
    // released waiter finish.
    runUntil([] { return false; }, std::chrono::milliseconds(20));
}

// The running client around attach: nothing of it matters here.
class QuietClient : public RunningClient {
public:
    // Runs the callback at once, since there is no window here to draw a frame.
    void afterNextFrame(std::function<void()> run) override { run(); }
    void exit() override {}
    void applyAutoLaunch(bool) override {}
    bool platformDark() override { return false; }
};

// The client's own core steps; the tray, updates and prompts stand aside.
class CoreSteps : public AttachSteps {
public:
    explicit CoreSteps(ClientAttachSteps& client)
        : m_client(client) {}
    void updateTray() override {}
    QCoro::Task<void> autoUpdateProfiles() override { co_return; }
    QCoro::Task<void> autoCheckUpdate() override { co_return; }
    void updateAutoLaunch(bool) override {}
    void setWindowVisible(bool) override {}
    // Reports usable preferences, so that attach can go on to the core steps.
    QCoro::Task<bool> preferencesAvailable() override { co_return true; }
    QCoro::Task<std::optional<QString>> setDamagedPreferencesAside() override {
        co_return std::nullopt;
    }
    QCoro::Task<void> restoreDamagedPreferences(QString) override { co_return; }
    QCoro::Task<void> deletePreferencesFile() override { co_return; }
    bool legalPromptsEnabled() override { return false; }
    QCoro::Task<void> exit() override { co_return; }
    // This step and the next two go to the client's real steps, which lead to the core action
    // under test.
    QCoro::Task<bool> connectCore() override { return m_client.connectCore(); }
    QCoro::Task<void> initCore() override { return m_client.initCore(); }
    QCoro::Task<void> initStatus() override { return m_client.initStatus(); }
    void checkPermissions() override {}

private:
    // Not owned: the client steps must outlive this object, so the case declares them first.
    ClientAttachSteps& m_client;
};

TEST_F(CoreActionTest, AttachGoesThroughTheCoreActionAndACoreThatRefusesToInitialiseFailsIt) {
    // The core answers the initialisation with false instead of failing the call, so attach itself
    // has to turn the refusal into an error.
    m_handler->answeredFalse.insert(ActionMethod::initClash);
    QuietClient client;
    ClientAttachSteps clientSteps(container(), client);
    CoreSteps steps(clientSteps);
    // The callback holds references to locals of this case, so attach has to finish before they
    // go.
    globalState().setInitApp([&] { return runInitApp(container(), steps); });
    // Attach connects the core first, which needs the clock to move, hence awaitRestart() and not
    // a plain await.
    EXPECT_THROW(awaitRestart(globalState().attach()), CoreStartupUnavailable);
    EXPECT_EQ(status(), CoreStatus::connected) << "connected by the core action";
    // One attempt only: a refusal is not tried again.
    EXPECT_EQ(m_handler->count(ActionMethod::initClash), 1);
    // Neither flag may be set after a failed attach, even though the core itself stays connected.
    EXPECT_FALSE(globalState().isAttached());
    EXPECT_FALSE(container().read(initProvider));
    EXPECT_TRUE(logged("init result: false"));
}

} // namespace
} // namespace app::test
