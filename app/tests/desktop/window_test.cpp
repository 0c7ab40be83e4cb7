/*
 * Checks where the window is placed at start, when drawing pauses, and how window events turn into
 * stored settings and commands. A fake window control stands in for the platform: tests read back
 * what was done to it and use tell() to send events to its listeners. The window manager, once
 * built, turns those events into provider writes, render changes and recorded commands. Delays run
 * on manual timers, so the tests can check the moment just before one ends.
 */
#include "desktop/window_header.h"
#include "desktop/window_manager.h"
#include "desktop_fakes.h"
#include "providers/config/settings.h"
#include "support/manual_timer_source.h"
#include "support/qt_text.h"

#include <QCoreApplication>
#include <gtest/gtest.h>

namespace app {
namespace {

using namespace std::chrono_literals;

// The props are written as width, height, top, left, while QPoint takes x first, so top 200 and
// left 2000 become QPoint(2000, 200). The expected value is whether to centre, then the position
// to use, if there is one.
struct PlacementCase {
    const char* name;
    WindowProps props;
    StartPlacement expected;
};

TEST(WindowPlacement, CentresOnlyWithoutAPositionAndKeepsALostScreensPlaceUnused) {
    // Side by side, the second screen covers x 1920 to 3199 and y 0 to 1023. One corner on a
    // screen is enough: top -300 and left -500 put the bottom-right of an 800 x 600 window at
    // (300, 300). A 100 x 100 window at left 3100 ends at x 3200, one past the last pixel.
    const std::vector<QRect> screens{QRect(0, 0, 1920, 1080), QRect(1920, 0, 1280, 1024)};
    const std::vector<PlacementCase> cases{
        {"never stored", {800, 600, std::nullopt, std::nullopt}, {true, std::nullopt}},
        {"stored at (0, 0)", {800, 600, 0.0, 0.0}, {true, std::nullopt}},
        {"only left stored as 0", {800, 600, 100.0, std::nullopt}, {false, QPoint(0, 100)}},
        {"on the second screen", {800, 600, 200.0, 2000.0}, {false, QPoint(2000, 200)}},
        {"top-left off, bottom-right on", {800, 600, -300.0, -500.0}, {false, QPoint(-500, -300)}},
        {"on a screen since removed", {800, 600, 3000.0, 5000.0}, {false, std::nullopt}},
        // Right and bottom edges belong to no screen.
        {"bottom-right on the far edge", {100, 100, -100.0, 3100.0}, {false, std::nullopt}},
        {"top-left on the first pixel", {100, 100, 1.0, 3199.0}, {false, QPoint(3199, 1)}},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(startPlacement(c.props, screens), c.expected) << c.name;
    }
}

using WindowFixture = test::DesktopFixture;

using WindowInit = WindowFixture;

TEST_F(WindowInit, SizesFromTheSettingsAndGuardsTheClose) {
    // Empty props carry no usable size, so the default of 680 x 580 applies.
    window.init(WindowProps{}, false);
    EXPECT_EQ(control.sz, QSize(680, 580));
    EXPECT_EQ(control.minimum, QSize(380, 400));
    EXPECT_TRUE(control.centred);
    EXPECT_TRUE(control.closeGuard);
    EXPECT_FALSE(control.visible); // the controller shows it, or not for a silent start

    test::FakeWindowControl hosted;
    Window hostedWindow(hosted, render);
    // The second argument raises the minimum size from 380 x 400 to 900 x 640; the stored 950 x
    // 700 is above it and is kept.
    hostedWindow.init(WindowProps{950, 700, 40.0, 30.0}, true);
    EXPECT_EQ(hosted.sz, QSize(950, 700));
    EXPECT_EQ(hosted.minimum, QSize(900, 640));
    EXPECT_EQ(hosted.pos, QPoint(30, 40));
    EXPECT_FALSE(hosted.centred);
}

// A silent launch never shows the window, not even for a moment before attach hides it.
TEST_F(WindowInit, AtStartTheWindowIsShownUnlessTheLaunchIsSilentAndTheStartRunsEitherWay) {
    for (const bool silent : {true, false}) {
        // Hides the fixture's control of the same name, so both launches start from a fresh
        // window.
        test::FakeWindowControl control;
        Window startWindow(control, render);
        startWindow.init(WindowProps{}, false);
        int started = 0;
        showWindowAtStart(startWindow, silent, nullptr, [&started] { ++started; });
        EXPECT_EQ(control.visible, !silent) << silent;
        // Lets queued calls run before the start is counted. Visibility is checked on both sides,
        // so a window shown late by the event loop would be noticed too.
        QCoreApplication::processEvents();
        EXPECT_EQ(started, 1) << silent;
        EXPECT_EQ(control.visible, !silent) << silent;
    }
}

using RenderPause = WindowFixture;

TEST_F(RenderPause, PausesFiveSecondsAfterHidingAndResumesOnAnyReturn) {
    window.show();
    window.hide();
    // One millisecond short of the pause; showing the window now must cancel it for good, not just
    // delay it.
    timers.advance(4999ms);
    window.show();
    timers.advance(10s);
    EXPECT_FALSE(render.paused()) << "shown again within 5 s";

    window.hide();
    timers.advance(1s);
    // At 1 s into the wait; the pause still comes at 5 s after the first hide, not at 6 s.
    window.hide(); // does not extend the 5 s
    timers.advance(4s);
    EXPECT_TRUE(render.paused());

    // Built this late because the steps above need the window alone; the manager is what brings
    // focus and restore events to the renderer.
    WindowManager manager(container, window, commands, timers);
    for (auto event :
         {&platform::WindowEvents::onWindowFocused, &platform::WindowEvents::onWindowRestored}) {
        // Paused anew for both events, since the one before has resumed drawing.
        render.pause();
        timers.advance(5s);
        ASSERT_TRUE(render.paused());
        control.tell([&](platform::WindowEvents& l) { (l.*event)(); });
        EXPECT_FALSE(render.paused());
    }
}

TEST_F(RenderPause, ATrayClickDrawsForFiveSeconds) {
    render.pause();
    timers.advance(5s);
    ASSERT_TRUE(render.paused());
    // Unlike showing the window, this wakes drawing for a limited time: it pauses again at 5 s
    // without another pause().
    render.active();
    EXPECT_FALSE(render.paused());
    timers.advance(4s);
    EXPECT_FALSE(render.paused());
    timers.advance(1s);
    EXPECT_TRUE(render.paused());
}

using WindowEventsToCommands = WindowFixture;

TEST_F(WindowEventsToCommands, GeometryIsStoredOnceTheWindowIsQuiet) {
    WindowManager manager(container, window, commands, timers);
    // Moves come 100 ms apart and each restarts the wait. After the loop 500 ms have passed since
    // the first move but just 100 ms since the last, so nothing is stored yet.
    for (int step = 0; step < 5; ++step) {
        control.pos = QPoint(100 + step, 200 + step);
        control.tell([](platform::WindowEvents& l) { l.onWindowMoved(); });
        timers.advance(100ms);
    }
    EXPECT_EQ(container.read(windowSettingProvider).left, std::nullopt) << "still moving";
    timers.advance(250ms);
    // The last move, x 104 and y 204, is stored as top 204 and left 104. No resize was reported,
    // so the size stays 0.
    EXPECT_EQ(container.read(windowSettingProvider), (WindowProps{0, 0, 204.0, 104.0}));

    control.sz = QSize(1000, 700);
    control.tell([](platform::WindowEvents& l) { l.onWindowResized(); });
    timers.advance(250ms);
    EXPECT_EQ(container.read(windowSettingProvider), (WindowProps{1000, 700, 204.0, 104.0}));
}

TEST_F(WindowEventsToCommands, MinimiseSavesAndPausesCloseAndTerminateReachTheController) {
    WindowManager manager(container, window, commands, timers);
    control.tell([](platform::WindowEvents& l) { l.onWindowMinimized(); });
    // Minimising pauses drawing after the same 5 s as hiding.
    timers.advance(5s);
    EXPECT_TRUE(render.paused());
    control.tell([](platform::WindowEvents& l) { l.onWindowCloseRequested(); });
    manager.onShouldTerminate();
    EXPECT_EQ(commands.calls, (QStringList{"saveSettingsSoon", "handleClose true", "handleExit"}));
}

TEST_F(WindowEventsToCommands, LaunchAtLoginFollowsTheLastSettingOfABurst) {
    WindowManager manager(container, window, commands, timers);
    auto setAutoLaunch = [&](bool on) {
        container.notifier(appSettingProvider)->update([&](AppSettingProps p) {
            p.autoLaunch = on;
            return p;
        });
    };
    // The switch changes at 0, 300 and 600 ms, and each change restarts a 600 ms wait. The one
    // command therefore comes at 1200 ms with the last value.
    setAutoLaunch(true);
    timers.advance(300ms);
    setAutoLaunch(false);
    timers.advance(300ms);
    setAutoLaunch(true);
    timers.advance(599ms);
    EXPECT_TRUE(commands.calls.isEmpty());
    timers.advance(1ms);
    EXPECT_EQ(commands.calls, (QStringList{"applyAutoLaunch true"}));
}

TEST_F(WindowEventsToCommands, HeaderButtonsActOnTheWindowAndFollowItsRealState) {
    WindowHeaderState header(control, commands);
    // The header reports the control's state, so a change made elsewhere shows up in it as well.
    EXPECT_FALSE(header.maximized());
    header.toggleMaximized();
    EXPECT_TRUE(control.maximized);
    EXPECT_TRUE(header.maximized());
    header.toggleMaximized();
    EXPECT_FALSE(header.maximized());

    header.togglePinned();
    EXPECT_TRUE(control.onTop);
    EXPECT_TRUE(header.pinned());

    // Maximised by the window manager's own shortcut.
    control.maximize();
    EXPECT_TRUE(header.maximized());

    header.minimize();
    EXPECT_TRUE(control.minimized);
    header.startDrag();
    EXPECT_EQ(control.drags, 1);
    header.close();
    // Closing is the one button that goes through the commands; the others act on the window
    // control directly and record nothing here.
    EXPECT_EQ(commands.calls, QStringList{"handleClose true"});
}

} // namespace
} // namespace app
