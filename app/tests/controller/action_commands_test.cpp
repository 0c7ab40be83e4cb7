/*
 * Runs the desktop's commands and helper functions against the fixture's container and checks each
 * effect where it lands: in a provider's state, in the recording lifecycle or in the recording
 * client. Debounce timers and frames move by hand, through timers() and drawFrame(), while
 * spinUntilDone pumps the real Qt event loop for work that finishes later. The link tests need no
 * container. They start this same executable again as a child process and check whether it hands
 * its link over to the LinkChannel living here.
 */
#include "action_fixture.h"
#include "common/storage/preferences.h"
#include "controller/action_commands.h"
#include "controller/desktop_chain.h"
#include "controller/desktop_services.h"
#include "controller/root_services.h"
#include "controller/settings_owner.h"
#include "providers/app/flags.h"
#include "providers/app/network_detection.h"
#include "providers/config/settings.h"
#include "providers/state/theme_tray.h"
#include "support/child_process.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>

namespace app {
namespace {

using namespace std::chrono_literals;

// Processes events until done() holds or the limit passes. done() is asked once more at the end,
// so it must bear repeated calls, and a condition met in the last round still counts.
bool spinUntilDone(const std::function<bool()>& done, std::chrono::milliseconds limit = 10s) {
    QElapsedTimer clock;
    clock.start();
    while (!done() && clock.elapsed() < limit.count()) {
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    }
    return done();
}

// The desktop's commands as the client binds them, over the real actions and a recording
// lifecycle.
class ActionCommandsTest : public test::ActionFixture {
protected:
    // The base class goes first because container() dereferences a pointer that its SetUp fills
    // in.
    void SetUp() override {
        ActionFixture::SetUp();
        commands = std::make_unique<RootCommands>(container(), client);
    }
    // The commands go before the base class takes down the container they were built on.
    void TearDown() override {
        commands.reset();
        ActionFixture::TearDown();
    }

    // The queue is swapped out before it runs, so a callback that asks for another frame lands in
    // the next one and does not grow the vector being walked.
    void drawFrame() {
        for (auto& run : std::exchange(afterFrame, {})) {
            run();
        }
    }

    // The running client, recorded; its frames are drawn by hand.
    class RecordingClient : public RunningClient {
    public:
        explicit RecordingClient(ActionCommandsTest& test)
            : m_test(test) {}
        void exit() override { ++m_test.exits; }
        void applyAutoLaunch(bool enabled) override { m_test.autoLaunch.push_back(enabled); }
        bool platformDark() override { return m_test.platformDark; }
        void afterNextFrame(std::function<void()> run) override {
            m_test.afterFrame.push_back(std::move(run));
        }

    private:
        ActionCommandsTest& m_test;
    };

    int exits = 0;
    std::vector<bool> autoLaunch;
    bool platformDark = false;
    std::vector<std::function<void()>> afterFrame;
    // Handed to commands in SetUp. Members are destroyed in reverse order, so it must stay
    // declared above commands.
    RecordingClient client{*this};
    std::unique_ptr<RootCommands> commands;
};

// Each command reaches the action that carries it out, and only that one.
TEST_F(ActionCommandsTest, EveryDesktopCommandReachesItsAction) {
    // run issues the command and expect checks its effect after the event loop has had some time.
    struct Case {
        const char* name;
        std::function<void(RootCommands&)> run;
        std::function<void()> expect;
    };
    // Lives outside the table because the saveSettingsSoon case gives the settings owner a pointer
    // to it, which the later expect step still relies on.
    Preferences prefs([this] { return at("prefs.json"); });
    const std::vector<Case> cases = {
        {"updateStart", [](RootCommands& c) { c.updateStart(); },
         [&] { EXPECT_EQ(m_lifecycle.statusRequests, std::vector<bool>{true}); }},
        {"updateMode", [](RootCommands& c) { c.updateMode(); },
         [&] { EXPECT_EQ(container().read(patchClashConfigProvider).mode, Mode::global); }},
        {"changeMode", [](RootCommands& c) { c.changeMode(Mode::direct); },
         [&] { EXPECT_EQ(m_lifecycle.modeChanges, std::vector<Mode>{Mode::direct}); }},
        {"updateSystemProxy", [](RootCommands& c) { c.updateSystemProxy(); },
         [&] { EXPECT_FALSE(container().read(networkSettingProvider).systemProxy); }},
        {"updateTun", [](RootCommands& c) { c.updateTun(); },
         [&] { EXPECT_TRUE(container().read(patchClashConfigProvider).tun.enable); }},
        {"updateAutoLaunch", [](RootCommands& c) { c.updateAutoLaunch(); },
         [&] { EXPECT_TRUE(container().read(appSettingProvider).autoLaunch); }},
        {"applyAutoLaunch", [](RootCommands& c) { c.applyAutoLaunch(true); },
         [&] { EXPECT_EQ(autoLaunch, std::vector<bool>{true}); }},
        {"handleExit", [](RootCommands& c) { c.handleExit(); }, [&] { EXPECT_EQ(exits, 1); }},
        // The settings owner's debounce on the container's clock: two calls, one write.
        {"saveSettingsSoon",
         [&](RootCommands& c) {
             container().read(settingsOwnerProvider)->setPartsForTesting({.preferences = &prefs});
             c.saveSettingsSoon();
             c.saveSettingsSoon();
         },
         [&] {
             // Still absent although the loop has already spun, because real time does not move
             // the container's timers.
             EXPECT_FALSE(QFile::exists(at("prefs.json")));
             // Advancing by the full delay fires the timer. The write itself ends later, hence the
             // wait on the next line.
             timers().advance(SettingsOwner::kSaveDelay);
             EXPECT_TRUE(spinUntilDone([&] { return QFile::exists(at("prefs.json")); }));
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A fresh start for each: the defaults (rule, system proxy on, TUN and autostart off).
        m_lifecycle.statusRequests.clear();
        // The recorded lists are compared whole, so an entry left by an earlier case would fail a
        // later one.
        m_lifecycle.modeChanges.clear();
        autoLaunch.clear();
        exits = 0;
        // updateMode and updateTun move on from the value they find: rule must become global, and
        // TUN off must become on. The expectations hold just from this starting point.
        container().notifier(patchClashConfigProvider)->update([](PatchClashConfig config) {
            config.mode = Mode::rule;
            config.tun.enable = false;
            return config;
        });
        container().notifier(networkSettingProvider)->update([](NetworkProps props) {
            props.systemProxy = true;
            return props;
        });
        container().notifier(appSettingProvider)->update([](AppSettingProps props) {
            props.autoLaunch = false;
            return props;
        });
        c.run(*commands);
        // The condition is never true, so this waits out the full 30 ms and lets queued work
        // settle before the check.
        spinUntilDone([] { return false; }, 30ms);
        c.expect();
    }
}

TEST_F(ActionCommandsTest, TheBrightnessIsReadWhenTheFrameIsDrawnAndTheLastReadingWins) {
    container().notifier(systemBrightnessProvider)->setState(Brightness::dark);
    // The platform reads light at the first request, dark at the second and light again when the
    // frame is drawn. A value taken at request time would end as dark; the expected light shows
    // that it is read inside the frame callback.
    commands->updateBrightness();
    platformDark = true;
    commands->updateBrightness();
    platformDark = false;
    // Neither request has touched the provider yet, as no frame has been drawn.
    EXPECT_EQ(container().read(systemBrightnessProvider), Brightness::dark);
    drawFrame();
    EXPECT_EQ(container().read(systemBrightnessProvider), Brightness::light);
}

TEST_F(ActionCommandsTest, AnAddressCheckIsAskedOnlyWhenNoneIsKnownAndNoneRuns) {
    // The check itself is not started in this test: its state is given.
    struct Case {
        NetworkDetectionState state;
        int64_t asked;
    };
    const std::vector<Case> cases = {
        {{.isLoading = false, .ipInfo = std::nullopt}, 1},
        {{.isLoading = true, .ipInfo = std::nullopt}, 0},
        {{.isLoading = false, .ipInfo = IpInfo{.ip = QStringLiteral("192.0.2.1")}}, 0},
    };
    for (const Case& c : cases) {
        // A new container for each case starts the counter afresh, and the override pins the
        // detection state that tryCheckIp looks at.
        ProviderContainer checks({networkDetectionProvider.overrideWithValue(c.state)});
        tryCheckIp(checks);
        EXPECT_EQ(checks.read(checkIpNumProvider), c.asked);
    }
}

// Sign-in's rule routing is the desktop road: TUN off and the system proxy on with the mode.
TEST_F(ActionCommandsTest, TheRootStopsTheProxyAndSignInSetsDesktopRuleRouting) {
    ContainerRootActions actions(container());
    test::await(actions.stopProxy());
    EXPECT_EQ(m_lifecycle.statusRequests, std::vector<bool>{false});

    // Each value starts as the opposite of what setRuleRouting must leave, so a setting it skipped
    // would show.
    container().notifier(patchClashConfigProvider)->update([](PatchClashConfig config) {
        config.mode = Mode::global;
        config.tun.enable = true;
        return config;
    });
    container().notifier(networkSettingProvider)->update([](NetworkProps props) {
        props.systemProxy = false;
        return props;
    });
    actions.setRuleRouting();
    // setRuleRouting is not awaited, so the test waits for TUN to go off. The mode and the system
    // proxy must be in place by then.
    EXPECT_TRUE(
        spinUntilDone([&] { return !container().read(patchClashConfigProvider).tun.enable; }));
    EXPECT_EQ(container().read(patchClashConfigProvider).mode, Mode::rule);
    EXPECT_TRUE(container().read(networkSettingProvider).systemProxy);
}

TEST_F(ActionCommandsTest, TheHeaderToggleFixesTheOppositeOfTheBrightnessInForce) {
    container().notifier(systemBrightnessProvider)->setState(Brightness::dark);
    container().notifier(themeSettingProvider)->update([](ThemeProps props) {
        props.themeMode = ThemeMode::system;
        return props;
    });
    // With the theme following a dark system, the first toggle fixes light. The second starts from
    // that fixed light and gives dark, although the system stayed dark throughout; judging by the
    // system again would have repeated light.
    toggleBrightness(container());
    EXPECT_EQ(container().read(themeSettingProvider).themeMode, ThemeMode::light);
    toggleBrightness(container());
    EXPECT_EQ(container().read(themeSettingProvider).themeMode, ThemeMode::dark);
}

TEST_F(ActionCommandsTest, SignOutCleanupTurnsEveryCaptureOff) {
    container().notifier(patchClashConfigProvider)->update([](PatchClashConfig config) {
        config.tun.enable = true;
        return config;
    });
    // The TUN setting and the state of the real TUN are separate providers, so both are switched
    // on here and both must end off.
    container().notifier(realTunEnableProvider)->setState(true);
    container().notifier(vpnSettingProvider)->update([](VpnProps props) {
        props.systemProxy = true;
        return props;
    });
    test::await(disableCapture(container()));
    EXPECT_FALSE(container().read(patchClashConfigProvider).tun.enable);
    EXPECT_FALSE(container().read(realTunEnableProvider));
    // Not switched on above because it is on by default, so this still checks a change.
    EXPECT_FALSE(container().read(networkSettingProvider).systemProxy);
    EXPECT_FALSE(container().read(vpnSettingProvider).systemProxy);
}

// --- links between starts ---

TEST(StartLink, TheFirstArgumentWithOneOfOurSchemesIsTheLink) {
    const QString link = QStringLiteral("clash://install-config?url=https%3A%2F%2Fa.example");
    // The option and the plain https address are passed over, and the clash link wins because it
    // comes before the last argument.
    EXPECT_EQ(startLink({"app", "--silent", "https://a.example", link, "varnel://x"}), link);
    EXPECT_EQ(startLink({"app", "https://a.example"}), QString());
    EXPECT_EQ(startLink({link}), QString()); // the program's own name is no link
}

// A later start of the client as its own process: the link channel over the start's arguments,
// as start-up runs it. Arguments: the run-time folder, then the start's own arguments.
[[maybe_unused]] const bool laterStartRegistered =
    test::registerChild("later-start", [](const QStringList& arguments) {
        // The folder and the instance name must match those of the running channel, or the two
        // would not meet.
        LinkChannel later(arguments.value(0), QStringLiteral("instance"));
        // The program name is put back in front, since the first argument is not searched for a
        // link. Exit code 0 means handed over; 1 means this start became the listener itself.
        return later.handOverOrListen(QStringList{QStringLiteral("app")} + arguments.mid(1)) ? 0
                                                                                             : 1;
    });

class LinkChannelTest : public ::testing::Test {
protected:
    // Whether the later start handed over and ended.
    bool startAgain(const QStringList& arguments) {
        // mid(1) drops the program name, which the child adds again. The wait spins the event loop
        // because the channel that answers the child lives in this process; a blocking wait for
        // the child would leave it without events.
        QProcess later;
        later.start(QCoreApplication::applicationFilePath(),
                    QStringList{"--child", "later-start", folder} + arguments.mid(1));
        EXPECT_TRUE(later.waitForStarted());
        bool ended = false;
        QObject::connect(&later, &QProcess::finished, [&] { ended = true; });
        EXPECT_TRUE(spinUntilDone([&] { return ended; }, 20s));
        // The exit code means something just after a normal exit, so a crashed child counts as not
        // handed over.
        return later.exitStatus() == QProcess::NormalExit && later.exitCode() == 0;
    }

    // Must stay above folder, whose initializer uses it. The subfolder is merely named here, not
    // created, so the channel is given a path that does not exist yet.
    QTemporaryDir runtime;
    QString folder = runtime.filePath(QStringLiteral("brand"));
};

TEST_F(LinkChannelTest, ALaterStartHandsItsLinkToTheRunningClientAndEnds) {
    LinkChannel first(folder, QStringLiteral("instance"));
    int shown = 0;
    first.setShowWindow([&] { ++shown; });
    // The first start's own link waits for the root's subscription.
    ASSERT_FALSE(first.handOverOrListen(
        {"app", "clash://install-config?url=https%3A%2F%2Fown.example%2Fa.yaml"}));
    QStringList urls;
    first.links().initAppLinksListen([&](const QString& url) { urls << url; });
    // Checked without spinning: the waiting link has to arrive during the subscription itself,
    // with its url parameter decoded, so that %3A%2F%2F reads as ://.
    EXPECT_EQ(urls, QStringList{"https://own.example/a.yaml"});

    EXPECT_TRUE(startAgain({"app", "clash://install-config?url=https%3A%2F%2Fb.example"}));
    // The child may end before its link is delivered here, so the arrival is waited for
    // separately.
    ASSERT_TRUE(spinUntilDone([&] { return urls.size() == 2; }));
    EXPECT_EQ(urls.last(), "https://b.example");

    // Without a link the running client shows its window.
    EXPECT_TRUE(startAgain({"app"}));
    ASSERT_TRUE(spinUntilDone([&] { return shown == 1; }));
    EXPECT_EQ(urls.size(), 2);
}

TEST_F(LinkChannelTest, WithoutARunningClientTheStartBecomesIt) {
    LinkChannel only(folder, QStringLiteral("instance"));
    EXPECT_FALSE(only.handOverOrListen({"app"}));
    // The later start can hand over just to a listener, which proves that the first call began
    // listening. No window callback is set here, and the hand-over must succeed without one.
    EXPECT_TRUE(startAgain({"app"}));
}

} // namespace
} // namespace app
