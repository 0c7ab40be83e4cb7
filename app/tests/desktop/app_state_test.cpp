/*
 * Checks how AppStateManager turns provider changes, lifecycle changes and pointer events into
 * desktop commands. The container and the render switch are the real ones, while commands are
 * recorded, timers are moved by hand and frames are run by hand. A test therefore sets provider
 * state, advances the time and reads commands.calls. Suspend changes pass a 600 ms debounce before
 * a listener command goes out, and the address check counter moves after that command has
 * completed.
 */
#include "common/async/future.h"
#include "desktop/app_state_manager.h"
#include "desktop_fakes.h"
#include "providers/app/flags.h"
#include "providers/app/runtime.h"
#include "providers/config/settings.h"
#include "support/qt_text.h"

#include <QEnterEvent>
#include <QMouseEvent>
#include <QWindow>
#include <gtest/gtest.h>

namespace app {
namespace {

using namespace std::chrono_literals;

// Member order matters: the manager comes last because it is handed the debouncer, the frame
// scheduler and the counter, which must be built before it and outlive it.
struct AppStateFixture : test::DesktopFixture {
    Debouncer debouncer{timers};
    std::vector<std::function<void()>> nextFrame;
    int networkChecks = 0;
    // Frames are drawn by hand.
    struct HandFrames : FrameScheduler {
        std::vector<std::function<void()>>& frames;
        explicit HandFrames(std::vector<std::function<void()>>& f)
            : frames(f) {}
        // Keeps the callback without running it; a test calls the stored function to stand for the
        // frame having been drawn.
        void afterNextFrame(std::function<void()> run) override {
            frames.push_back(std::move(run));
        }
    } handFrames{nextFrame};
    AppStateManager manager{
        container, commands, render,
        AppStateManager::Options{.frames = &handFrames,
                                 .startNetworkCheck = [this] { ++networkChecks; }},
        debouncer};

    // Running is told by the run time having a value at all, so 0 counts as running and an empty
    // optional as stopped.
    void setRunning(bool on) {
        container.notifier(runTimeProvider)
            ->setState(on ? std::optional<int64_t>(0) : std::optional<int64_t>());
    }
    // Suspended while on the excluded network.
    void setSuspended(bool on) {
        // The suspended state follows from two providers together: with "Cafe" excluded, being on
        // "Cafe" suspends and being on "Home" does not.
        container.notifier(excludeSSIDsProvider)->setState(QStringList{"Cafe"});
        container.notifier(currentSSIDProvider)
            ->setState(on ? std::optional<QString>("Cafe") : std::optional<QString>("Home"));
    }
    int64_t checkIpNum() { return container.read(checkIpNumProvider); }
};

TEST_F(AppStateFixture, ASuspendBurstWhileRunningSendsOnlyItsLastValue) {
    setRunning(true);
    setSuspended(false);
    // Drops whatever reaching the starting state recorded, so the list below holds the burst's
    // commands alone.
    commands.calls.clear();
    const int64_t before = checkIpNum();
    // The changes come at 0, 300 and 600 ms and each restarts the 600 ms wait. Nothing may be sent
    // up to 1199 ms, and at 1200 ms the last value goes out as a single stopListener.
    setSuspended(true);
    timers.advance(300ms);
    setSuspended(false);
    timers.advance(300ms);
    setSuspended(true);
    timers.advance(599ms);
    EXPECT_TRUE(commands.calls.isEmpty());
    timers.advance(1ms);
    EXPECT_EQ(commands.calls, QStringList{"stopListener"});
    EXPECT_EQ(checkIpNum(), before + 1);
}

TEST_F(AppStateFixture, TheCheckCounterWaitsForTheListenerAndAFailureSkipsIt) {
    setRunning(true);
    Completer<void> done;
    // Holds the listener call open: the command is recorded as soon as the debounce ends, but the
    // counter has to stay put until done completes.
    commands.listenerDone = done;
    const int64_t before = checkIpNum();
    setSuspended(true);
    timers.advance(600ms);
    EXPECT_EQ(commands.calls.back(), "stopListener");
    EXPECT_EQ(checkIpNum(), before);
    done.complete();
    EXPECT_EQ(checkIpNum(), before + 1);

    // A refused start reaches the uncaught-error hook and bumps nothing.
    std::vector<std::string> uncaught;
    setUncaughtTimerErrorHandler([&](std::exception_ptr e) {
        try {
            std::rethrow_exception(e);
        } catch (const std::exception& error) {
            uncaught.push_back(error.what());
        }
    });
    Completer<void> refused;
    // Takes the place of the completed one, so that the coming start call waits and can be made to
    // fail.
    commands.listenerDone = refused;
    setSuspended(false);
    timers.advance(600ms);
    refused.completeError(std::make_exception_ptr(std::runtime_error("port in use")));
    // Uninstalled before the assertions, since the handler refers to the local uncaught and a
    // failing ASSERT_EQ leaves the function early.
    setUncaughtTimerErrorHandler({});
    EXPECT_EQ(commands.calls.back(), "startListener");
    EXPECT_EQ(checkIpNum(), before + 1);
    ASSERT_EQ(uncaught.size(), 1u);
    EXPECT_EQ(uncaught.front(), "port in use");
}

TEST_F(AppStateFixture, ASuspendChangeWhileStoppedReachesNoCore) {
    setRunning(false);
    setSuspended(true);
    setSuspended(false);
    // Well past the 600 ms debounce, so a command that was merely delayed would have shown up by
    // now.
    timers.advance(1s);
    EXPECT_FALSE(commands.calls.contains("stopListener"));
    EXPECT_FALSE(commands.calls.contains("startListener"));
}

TEST_F(AppStateFixture, GroupChangesAskForTheirDebouncedCommandAndSettingsChangesForNone) {
    // The settings document's owner follows settings changes itself, not through the desktop.
    container.notifier(appSettingProvider)->update([](AppSettingProps p) {
        p.showLabel = !p.showLabel;
        return p;
    });
    EXPECT_TRUE(commands.calls.isEmpty());
    // A changed sort number affects the groups, and the request is recorded at once, with no timer
    // advanced.
    container.notifier(sortNumProvider)->add();
    EXPECT_EQ(commands.calls, QStringList{"updateGroupsDebounce"});
}

TEST_F(AppStateFixture, TheNetworkCheckStartsOnlyOnceInitialisedWithTheCardShown) {
    container.notifier(checkIpNumProvider)->add();
    EXPECT_EQ(networkChecks, 0);
    // Becoming initialised starts the check by itself, without another bump; the bump made before
    // it started none.
    container.notifier(initProvider)->setState(true);
    EXPECT_EQ(networkChecks, 1);
    container.notifier(appSettingProvider)->update([](AppSettingProps p) {
        // With no dashboard widgets left the card is not shown, so the bump that follows leaves
        // the count at 1.
        p.dashboardWidgets.clear();
        return p;
    });
    container.notifier(checkIpNumProvider)->add();
    EXPECT_EQ(networkChecks, 1);
}

TEST_F(AppStateFixture, ComingBackChecksPermissionsDrawsAndThenAsksForAnAddress) {
    render.pause();
    // A pause takes effect after its delay, so time has to move before paused() holds.
    timers.advance(Render::kPauseDelay);
    ASSERT_TRUE(render.paused());
    for (const LifecycleState state :
         {LifecycleState::inactive, LifecycleState::hidden, LifecycleState::paused}) {
        manager.onLifecycleChanged(state);
    }
    EXPECT_TRUE(commands.calls.isEmpty());
    // Coming back has two stages. Permissions are checked and drawing resumes during this call,
    // while the address request is left in nextFrame until a frame is drawn.
    manager.onLifecycleChanged(lifecycleStateOf(Qt::ApplicationActive));
    EXPECT_EQ(commands.calls, QStringList{"checkPermissions"});
    EXPECT_FALSE(render.paused());
    ASSERT_EQ(nextFrame.size(), 1u);
    nextFrame.front()();
    EXPECT_EQ(commands.calls, (QStringList{"checkPermissions", "tryCheckIp"}));
}

TEST_F(AppStateFixture, BrightnessAndPointer) {
    manager.onBrightnessChanged();
    EXPECT_EQ(commands.calls, QStringList{"updateBrightness"});
    render.pause();
    timers.advance(Render::kPauseDelay);
    manager.onPointerHover();
    EXPECT_FALSE(render.paused());
}

TEST_F(AppStateFixture, ThePointerOverTheWindowResumesDrawing) {
    QWindow window;
    manager.followPointer(&window);
    // Entering and moving are tried separately, with a new pause in each round, so one event
    // cannot pass on the strength of the other.
    for (const QEvent::Type type : {QEvent::MouseMove, QEvent::Enter}) {
        render.pause();
        timers.advance(Render::kPauseDelay);
        ASSERT_TRUE(render.paused());
        if (type == QEvent::MouseMove) {
            QMouseEvent moved(QEvent::MouseMove, QPointF(10, 10), QPointF(10, 10), Qt::NoButton,
                              Qt::NoButton, Qt::NoModifier);
            // sendEvent delivers before it returns, so the render state can be checked without
            // running the event loop.
            QCoreApplication::sendEvent(&window, &moved);
        } else {
            QEnterEvent entered(QPointF(1, 1), QPointF(1, 1), QPointF(1, 1));
            QCoreApplication::sendEvent(&window, &entered);
        }
        EXPECT_FALSE(render.paused()) << int(type);
    }
}

} // namespace
} // namespace app
