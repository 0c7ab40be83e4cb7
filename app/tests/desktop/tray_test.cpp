/*
 * Drives the tray menu and icon through a fake icon that keeps what it was last given. State flows
 * from the providers into the tray manager, which rebuilds the icon, tool tip and menu; clicks
 * flow back as recorded commands, window calls or clipboard text. The manager reacts to provider
 * changes after its first update(), so the tests that expect a rebuild call that first.
 */
#include "desktop/tray.h"
#include "desktop_fakes.h"
#include "l10n/l10n.h"
#include "providers/app/runtime.h"
#include "providers/config/settings.h"
#include "support/manual_timer_source.h"
#include "support/qt_text.h"

#include <QClipboard>
#include <QGuiApplication>
#include <gtest/gtest.h>

namespace app {
namespace {

using namespace std::chrono_literals;
using Kind = platform::TrayMenuItem::Kind;

// The menu as lines: "x Rule" checked, "o Rule" unchecked checkbox, "- " separator, "Show".
QStringList menuLines(const std::vector<platform::TrayMenuItem>& menu) {
    QStringList lines;
    for (const auto& item : menu) {
        switch (item.kind) {
        case Kind::separator:
            lines << "-";
            break;
        case Kind::checkbox:
            lines << (item.checked ? "x " : "o ") + item.label;
            break;
        case Kind::normal:
            lines << item.label;
            break;
        }
    }
    return lines;
}

struct TrayFixture : test::DesktopFixture {
    // The loaded catalogue is shared by the whole process, so it is set again for each test; the
    // expected labels are English.
    TrayFixture() { AppLocalizations::load(Locale(QStringLiteral("en"))); }

    // A run time that is present means running, whatever its value; nullopt means stopped.
    void setRunning(bool running) {
        container.notifier(runTimeProvider)
            ->setState(running ? std::optional<int64_t>(1) : std::nullopt);
    }
    void setTun(bool on) {
        container.notifier(patchClashConfigProvider)->update([&](PatchClashConfig c) {
            c.tun.enable = on;
            c.mixedPort = 7890;
            return c;
        });
    }

    // Declared before the tray, which refers to it, so that it outlives the tray.
    test::FakeTrayIcon icon;
    TrayManager tray{container, icon, window, commands, QStringLiteral("Lumeri")};
};

TEST_F(TrayFixture, MenuAndIconFollowTheProxyAndTun) {
    tray.update();
    EXPECT_EQ(icon.icon, ":/desktop/tray/status_1.png");
    EXPECT_EQ(icon.toolTip, "Lumeri");
    EXPECT_EQ(menuLines(icon.menu),
              (QStringList{"Show", "o Start", "-", "x Rule", "o Global", "o Direct", "-",
                           "o Auto launch", "Copying environment variables", "-", "Exit"}));

    // No update() from here on: the provider changes alone must redraw the icon and the menu.
    setRunning(true);
    EXPECT_EQ(icon.icon, ":/desktop/tray/status_2.png");
    setTun(true);
    EXPECT_EQ(icon.icon, ":/desktop/tray/status_3.png");
    // Against the stopped menu, Start has become Stop and a group with TUN and System proxy has
    // appeared.
    EXPECT_EQ(menuLines(icon.menu),
              (QStringList{"Show", "o Stop", "-", "x Rule", "o Global", "o Direct", "-", "x TUN",
                           "x System proxy", "-", "o Auto launch", "Copying environment variables",
                           "-", "Exit"}));
}

TEST_F(TrayFixture, EveryIconIsDrawnIntoTheBuild) {
    for (bool start : {false, true}) {
        for (bool tun : {false, true}) {
            const QImage image(trayIconPath(start, tun));
            // A path missing from the resources gives a null image of size 0 x 0, which fails
            // here.
            EXPECT_EQ(image.size(), QSize(64, 64)) << start << tun;
        }
    }
}

TEST_F(TrayFixture, EntriesRunTheirCommandsAndDrawForFiveSeconds) {
    setRunning(true);
    // Called for its port as much as for the switch: the copied proxy address below ends in the
    // 7890 stored here.
    setTun(false);
    tray.update();
    // Rendering has to be paused first, or the click's wake-up could not be seen.
    render.pause();
    timers.advance(5s);
    ASSERT_TRUE(render.paused());
    icon.click("Global");
    EXPECT_FALSE(render.paused());
    icon.click("Stop");
    icon.click("TUN");
    icon.click("System proxy");
    icon.click("Auto launch");
    icon.click("Exit");
    EXPECT_EQ(commands.calls, (QStringList{"changeMode global", "updateStart", "updateTun",
                                           "updateSystemProxy", "updateAutoLaunch", "handleExit"}));
    // The clock stood still during the clicks, so 5 s after the last of them drawing stops again.
    timers.advance(5s);
    EXPECT_TRUE(render.paused());

    icon.click("Copying environment variables");
    EXPECT_EQ(QGuiApplication::clipboard()->text(), "export all_proxy=http://127.0.0.1:7890");

    icon.click("Show");
    EXPECT_TRUE(control.visible);
    // Hidden by hand, so that the left click has something to change.
    control.visible = false;
    icon.listener->onTrayIconLeftClick();
    EXPECT_TRUE(control.visible);
    icon.listener->onTrayIconRightClick();
    EXPECT_EQ(icon.popUps, 1);
}

TEST_F(TrayFixture, ALanguageChangeRelabelsAndAFailureIsOnlyAWarning) {
    tray.update();
    // Loaded before the setting changes, so that a rebuild set off by the setting already finds
    // the Russian labels.
    AppLocalizations::load(Locale(QStringLiteral("ru")));
    container.notifier(appSettingProvider)->update([](AppSettingProps p) {
        p.locale = QStringLiteral("ru");
        return p;
    });
    EXPECT_EQ(icon.menu.front().label, localizedName("show"));
    // Without this the check above would also pass if both sides had stayed English.
    EXPECT_NE(icon.menu.front().label, "Show");
    AppLocalizations::load(Locale(QStringLiteral("en")));

    icon.failIcon = true;
    const int before = icon.updates;
    // The provider notifies the tray inside this call, so an exception from the icon would come
    // out of setState.
    EXPECT_NO_THROW(setRunning(true));
    EXPECT_EQ(icon.updates, before);
    icon.failIcon = false;
    setRunning(false);
    EXPECT_EQ(icon.icon, ":/desktop/tray/status_1.png");
}

TEST_F(TrayFixture, NothingIsBuiltBeforeTheControllersFirstUpdate) {
    // A state change on its own must not make the icon appear before the first update().
    setRunning(true);
    EXPECT_EQ(icon.updates, 0);
    tray.destroy();
    EXPECT_TRUE(icon.destroyed);
}

} // namespace
} // namespace app
