/*
 * Runs the window code against a real QQuickWindow, with time moved by hand through
 * ManualTimerSource. Window works through QtWindowControl, and WindowManager listens to it,
 * turning the system's close into a command and storing moves in windowSettingProvider. Geometry
 * changes travel through Qt's event queue, so a test processes events first and advances the
 * timers after. Two separate tests cover termination signals and the sidebar's state.
 */
#include "desktop/sidebar_state.h"
#include "desktop/window_manager.h"
#include "desktop_fakes.h"
#include "l10n/l10n.h"
#include "platform/termination_signals.h"
#include "providers/app/flags.h"
#include "providers/config/settings.h"
#include "providers/state/layout.h"
#include "support/manual_timer_source.h"
#include "support/qt_text.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QQuickWindow>
#include <csignal>
#include <gtest/gtest.h>

namespace app {
namespace {

using namespace std::chrono_literals;

// Each member takes the ones above it, from the timers up to window, so their order can't be
// changed freely.
struct QtWindowFixture : ::testing::Test {
    test::ManualTimerSource timers;
    Throttler throttler{timers};
    Render render{throttler};
    QQuickWindow quickWindow;
    platform::QtWindowControl control{&quickWindow};
    Window window{control, render};
    test::RecordingCommands commands;
    ProviderContainer container;
};

TEST_F(QtWindowFixture, TheSystemsCloseIsRefusedAndReportedButOurOwnCloseCloses) {
    WindowManager manager(container, window, commands, timers);
    EXPECT_TRUE(quickWindow.flags().testFlag(Qt::FramelessWindowHint));
    window.init(WindowProps{}, false);
    // init sets size and minimum size but leaves the window hidden until show().
    EXPECT_FALSE(quickWindow.isVisible());
    EXPECT_EQ(quickWindow.size(), QSize(680, 580));
    EXPECT_EQ(quickWindow.minimumSize(), QSize(380, 400));
    window.show();
    ASSERT_TRUE(window.isVisible());

    // What Alt+F4 or the window list's close sends.
    quickWindow.close();
    EXPECT_TRUE(quickWindow.isVisible());
    EXPECT_EQ(commands.calls, QStringList{"handleClose true"});

    // Our own close passes the refusal that just kept the window open for the system's close.
    window.close();
    EXPECT_FALSE(quickWindow.isVisible());
}

TEST_F(QtWindowFixture, ARealMoveIsStoredOnceQuiet) {
    WindowManager manager(container, window, commands, timers);
    window.init(WindowProps{500, 450, 100.0, 120.0}, false);
    window.show();
    // WindowProps holds width, height, top and left, while QPoint takes x first: top 100 and left
    // 120 become the point (120, 100). The stored value at the end swaps back in the same way.
    EXPECT_EQ(quickWindow.position(), QPoint(120, 100));
    QCoreApplication::processEvents();
    // Lets the store caused by init run out first, so the 250 ms below belong to the move made by
    // the test alone.
    timers.advance(1s); // init's own move
    quickWindow.setPosition(140, 160);
    quickWindow.resize(600, 500);
    // The platform reports the new geometry from its event queue.
    QCoreApplication::processEvents();
    timers.advance(250ms);
    EXPECT_EQ(container.read(windowSettingProvider), (WindowProps{600, 500, 160.0, 140.0}));
}

TEST_F(QtWindowFixture, PinningAndMaximisingReachTheWindow) {
    window.show();
    control.setAlwaysOnTop(true);
    EXPECT_TRUE(quickWindow.flags().testFlag(Qt::WindowStaysOnTopHint));
    // Pinning must add its flag without losing the frameless one.
    EXPECT_TRUE(quickWindow.flags().testFlag(Qt::FramelessWindowHint));
    control.maximize();
    EXPECT_TRUE(control.isMaximized());
    control.unmaximize();
    EXPECT_FALSE(control.isMaximized());
    EXPECT_FALSE(control.screens().empty());
}

TEST(TerminationSignalsTest, EachSignalArrivesOnTheEventLoop) {
    std::vector<int> received;
    platform::TerminationSignals watcher([&](int s) { received.push_back(s); });
    for (int s : {SIGTERM, SIGINT, SIGHUP}) {
        // With no watcher installed, the default action of each of these signals would end the
        // test process.
        std::raise(s);
    }
    const QDeadlineTimer deadline(10000);
    while (received.size() < 3 && !deadline.hasExpired()) {
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    }
    EXPECT_EQ(received, (std::vector<int>{SIGTERM, SIGINT, SIGHUP}));
}

TEST(SidebarStateTest, DestinationsLabelsAndTheReportedWidth) {
    AppLocalizations::load(Locale(QStringLiteral("en")));
    ProviderContainer container;
    container.notifier(viewSizeProvider)->setState(ViewSize{1280, 800});
    SidebarState sidebar(container);
    ASSERT_TRUE(sidebar.shown());
    const QVariantList items = sidebar.items();
    ASSERT_GE(items.size(), 2);
    EXPECT_EQ(items[0].toMap()["label"].toString(), "Dashboard");
    int changes = 0;
    QObject::connect(&sidebar, &SidebarState::itemsChanged, [&] { ++changes; });
    sidebar.toPage(1);
    EXPECT_EQ(sidebar.currentIndex(), 1);
    EXPECT_EQ(enumName(container.read(currentPageLabelProvider)), items[1].toMap()["page"]);
    // At least one, because a single page change may be announced more than once.
    EXPECT_GE(changes, 1);
    sidebar.toPage(99); // ignored

    const bool labels = sidebar.showLabels();
    sidebar.toggleLabels();
    EXPECT_EQ(container.read(appSettingProvider).showLabel, !labels);

    sidebar.reportPageAreaWidth(1200);
    // The side width is what the page area leaves of the view: 1280 - 1200 = 80.
    EXPECT_EQ(container.read(sideWidthProvider), 80);

    // At a width of 420 the sidebar is hidden, and the existing object follows the provider
    // without being rebuilt.
    container.notifier(viewSizeProvider)->setState(ViewSize{420, 860});
    EXPECT_FALSE(sidebar.shown());
}

} // namespace
} // namespace app
