/*
 * Exercises the shell's logic without its screens: the sign-out sequence, section selection,
 * support tiles, language changes, the proxy-port form and the compact connection toggle. Most
 * tests that reach a command install fake shell commands that record the call and return a task
 * with a chosen outcome. Those commands are installed globally and capture the fixture or the
 * test's locals, so the fixtures clear them in TearDown. The live test instead sets a provider
 * container and watches changes travel between the shell and the providers.
 */
#include "common/base/errors.h"
#include "controller/controller_test_support.h"
#include "l10n/l10n.h"
#include "providers/app/flags.h"
#include "providers/config/settings.h"
#include "providers/qml/qml_container.h"
#include "shell/desktop_preferences.h"
#include "shell/desktop_shell.h"
#include "shell/fake_shell_commands.h"
#include "shell/home_connection.h"
#include "shell/proxy_port_form.h"
#include "support/async.h"
#include "support/change_signals.h"

#include <QCoroTimer>
#include <QElapsedTimer>
#include <QSignalSpy>
#include <QTcpServer>
#include <gtest/gtest.h>

namespace app::shell {
namespace {

using test::await;

QCoro::Task<void> succeed() {
    co_return;
}
// The co_return after the throw is not reached, but it makes the function a coroutine. The
// exception is therefore kept in the task and comes out where the task is awaited, not at the
// call.
QCoro::Task<void> fail() {
    throw StateError("step failed");
    co_return;
}

TEST(SignOut, EveryStepRunsAfterAnEarlierFailure) {
    // The value -1 matches no step, so that round is the one where all succeed. With failing = 0,
    // step 0 records itself and fails, steps 1 and 2 must still record themselves, and the result
    // is false.
    for (int failing = -1; failing < 3; ++failing) {
        std::vector<int> ran;
        auto step = [&ran, failing](int i) -> std::function<QCoro::Task<void>()> {
            // This lambda is not a coroutine: it records the step and hands back the task of
            // fail() or succeed(), so its captures are not needed while that task runs.
            return [&ran, failing, i]() -> QCoro::Task<void> {
                ran.push_back(i);
                return i == failing ? fail() : succeed();
            };
        };
        const bool ok = await(runSignOutSteps(step(0), step(1), step(2)));
        EXPECT_EQ(ran, (std::vector<int>{0, 1, 2})) << "failing step " << failing;
        EXPECT_EQ(ok, failing < 0) << "failing step " << failing;
    }
    // A stopped proxy skips step A; a missing logout command counts as a failed step C.
    std::vector<int> ran;
    const bool ok = await(runSignOutSteps({},
                                          [&ran]() {
                                              ran.push_back(1);
                                              return succeed();
                                          },
                                          {}));
    EXPECT_EQ(ran, std::vector<int>{1});
    EXPECT_FALSE(ok);
}

// The screens' map carries the panel's figures as doubles: a figure past the 64-bit range is a
// used-up plan, never a negative one.
TEST(DesktopShellSync, AccountFiguresOutOfRangeShowAsAtTheLimit) {
    DesktopShell shell;
    // Upload and download both lie past the 64-bit limit of about 9.22e18, so adding them as plain
    // 64-bit integers would overflow even after each is clamped. The plan must still read as full,
    // with no minus sign.
    shell.setAccountMap({{"hasSubscription", true},
                         {"upload", 1e30},
                         {"download", 1e30},
                         {"total", 1e19},
                         {"balance", -1e300}});
    const QVariantMap plan = shell.plan();
    EXPECT_EQ(plan.value("progress").toDouble(), 1.0);
    EXPECT_FALSE(plan.value("used").toString().contains(QLatin1Char('-')))
        << plan.value("used").toString().toStdString();
    // The largest 64-bit integer, 2^63 - 1, has no exact double and rounds up to 2^63, which is
    // the number expected here. The lower limit, -2^63, is exact.
    EXPECT_EQ(shell.accountMap().value("upload").toDouble(), 9223372036854775808.0);
    EXPECT_EQ(shell.accountMap().value("balance").toDouble(), -9223372036854775808.0);
}

TEST(DesktopShellSync, SelectionAndPageLabelFollowEachOther) {
    DesktopShell shell;
    // Replaces the shell's own choice of sections, so that store and invite can be selected here
    // and support cannot.
    shell.setOffered([](const QString& section) { return section != "support"; });
    QSignalSpy labelWrites(&shell, &DesktopShell::pageLabelChanged);
    shell.setPageLabel("proxies");
    // Created on the dashboard whatever the label; a change from elsewhere moves the selection.
    EXPECT_EQ(shell.selected(), QStringLiteral("nodes"));
    // Drops the signal caused by setting "proxies", so the counts below cover only what selecting
    // a section writes.
    labelWrites.clear();

    // The store has no page label of its own and writes "dashboard". The label was "proxies", so
    // this is a real change and gives one signal.
    shell.selectSection("store");
    EXPECT_EQ(shell.selected(), QStringLiteral("store"));
    EXPECT_EQ(shell.pageLabel(), QStringLiteral("dashboard"));
    EXPECT_EQ(labelWrites.count(), 1);

    shell.selectSection("invite"); // the label already reads dashboard: nothing is written
    EXPECT_EQ(shell.selected(), QStringLiteral("invite"));
    EXPECT_EQ(labelWrites.count(), 1);

    shell.setPageLabel("profiles"); // no section of its own: the selection stays
    EXPECT_EQ(shell.selected(), QStringLiteral("invite"));
    // Label and section names differ: "tools" leads to preferences, as "proxies" led to nodes.
    shell.setPageLabel("tools");
    EXPECT_EQ(shell.selected(), QStringLiteral("preferences"));
    // A section whose screen this build lacks is never selected.
    shell.selectSection("support");
    EXPECT_EQ(shell.selected(), QStringLiteral("preferences"));
}

// The shell as built offers each of its own sections, in order: each has its screen in the page
// table. (The store and invite screens are the account module's, which this program lacks.)
TEST(DesktopShellSync, TheBuiltShellOffersEachOfItsOwnSections) {
    DesktopShell shell;
    QStringList names;
    for (const QVariant& section : shell.sections()) {
        names << section.toMap().value(QStringLiteral("name")).toString();
    }
    EXPECT_EQ(names, (QStringList{"dashboard", "nodes", "account", "support", "preferences"}));
}

// A change of language renames the sidebar's sections and the header at once.
TEST(DesktopShellSync, TheSectionsFollowTheLanguage) {
    AppLocalizations::load(Locale(QStringLiteral("en")));
    DesktopShell shell;
    QSignalSpy sections(&shell, &DesktopShell::sectionsChanged);
    QSignalSpy header(&shell, &DesktopShell::selectedChanged);
    AppLocalizations::load(Locale(QStringLiteral("ja")));
    // Read while Japanese is active; the next line puts English back, because the catalogue is
    // shared by the whole process.
    const QString label =
        shell.sections().front().toMap().value(QStringLiteral("label")).toString();
    AppLocalizations::load(Locale(QStringLiteral("en")));
    // Two changes happen after the spies are attached, English to Japanese and back, and each
    // gives one signal.
    EXPECT_EQ(sections.count(), 2);
    EXPECT_EQ(header.count(), 2);
    EXPECT_EQ(label, QStringLiteral("ホーム"));
}

// A tap on a support tile: the chat, the tile's page through the root, or the website after
// the question.
class SupportTilesTest : public test::GlobalStateFixture {
protected:
    void TearDown() override {
        // The installed commands refer to locals of the test body, which are gone by now, so they
        // are removed before the base fixture shuts down.
        setShellCommands(nullptr);
        GlobalStateFixture::TearDown();
    }
};

TEST_F(SupportTilesTest, EachTileOpensWhatItNames) {
    QStringList opened;
    test::ShellCommandFunctions commands;
    commands.openSupportChat = [&]() -> QCoro::Task<bool> {
        opened << QStringLiteral("chat");
        co_return true;
    };
    commands.openWebsite = [&]() -> QCoro::Task<void> {
        opened << QStringLiteral("website");
        co_return;
    };
    test::installShellCommands(commands);
    // Answers yes to any question, which lets the website tile get past its confirmation.
    m_feedback->answerMessage = [](const MessageRequest&) { return std::optional<bool>(true); };
    DesktopShell shell;

    shell.openSupportTile(QStringLiteral("chat"));
    shell.openSupportTile(QStringLiteral("notices"));
    shell.openSupportTile(QStringLiteral("website"));
    shell.openSupportTile(QStringLiteral("unknown"));
    // The tiles start their work without handing back a task, so the test waits for both recorded
    // entries. The notices tile shows up in the feedback's pages instead, and the unknown key adds
    // nothing to either.
    ASSERT_TRUE(test::runUntil([&] { return opened.size() == 2; }));
    EXPECT_EQ(opened, (QStringList{QStringLiteral("chat"), QStringLiteral("website")}));
    ASSERT_EQ(m_feedback->pages.size(), 1u);
    EXPECT_EQ(m_feedback->pages[0].request.key, QStringLiteral("notices"));
    // The chat shows as a tile only where the root offers it.
    QStringList keys;
    for (const QVariant& tile : shell.supportTiles()) {
        keys << tile.toMap().value(QStringLiteral("key")).toString();
    }
    EXPECT_EQ(keys.first(), QStringLiteral("chat"));
    EXPECT_EQ(keys.last(), QStringLiteral("website"));
}

// A language chosen in the open window reaches the texts the shell makes: the plan card and the
// connection hero say so at once.
TEST(ShellLanguage, ALanguageChangeRedrawsTheShellsTexts) {
    // English has to be active before the shell is made, so that the plan name read below differs
    // from the later Japanese one. Japanese stays loaded at the end; the suites that follow
    // compare with currentAppLocalizations() and not with fixed wording.
    AppLocalizations::load(Locale(QStringLiteral("en")));
    DesktopShell shell;
    HomeConnection connection;
    QSignalSpy account(&shell, &DesktopShell::accountChanged);
    const QString english = shell.plan().value(QStringLiteral("planName")).toString();
    // Collects the names of the properties that notify while the language changes. The hero's
    // status must be among them, or a binding to it would keep the old text.
    const std::vector<QString> hero = test::notifiedWhile(
        connection, [] { AppLocalizations::load(Locale(QStringLiteral("ja"))); });
    EXPECT_GE(account.size(), 1);
    EXPECT_NE(std::find(hero.begin(), hero.end(), QStringLiteral("desktopStatus")), hero.end());
    EXPECT_NE(shell.plan().value(QStringLiteral("planName")).toString(), english);
    EXPECT_EQ(shell.plan().value(QStringLiteral("planName")).toString(),
              currentAppLocalizations().hostedNoPlanPurchased());
    // No facts were set on the connection, so its status must equal the view of default facts in
    // the language now active.
    EXPECT_EQ(connection.desktopStatus(),
              desktopConnectionView(ConnectionFacts{}, currentAppLocalizations()).status);
}

// "Unable to check for updates right now" is a notice: one button, nothing to cancel.
TEST_F(SupportTilesTest, TheUpdateNoticeHasOneButton) {
    // The dialog is answered by the fake feedback, so awaiting showMessage can finish without a
    // user. The request it recorded is then inspected.
    m_feedback->answerMessage = [](const MessageRequest&) { return std::optional<bool>(true); };
    const PreferencesActions actions = applicationPreferencesActions();
    const AppLocalizations& l = currentAppLocalizations();
    test::await(actions.showMessage(l.checkUpdate(), l.hostedUpdateCheckUnavailable()));
    ASSERT_EQ(m_feedback->messages.size(), 1u);
    const MessageRequest& shown = m_feedback->messages[0].request;
    EXPECT_EQ(shown.message, l.hostedUpdateCheckUnavailable());
    EXPECT_EQ(shown.cancelText, std::nullopt);
    EXPECT_EQ(shown.confirmText, l.hostedOk());
}

// Makes the container the one QML-facing objects use during a test. A shell created in the test
// body is destroyed before TearDown clears that pointer.
class LiveShellTest : public ::testing::Test {
protected:
    void SetUp() override { setQmlContainer(&container); }
    void TearDown() override { setQmlContainer(nullptr); }
    ProviderContainer container;
};

TEST_F(LiveShellTest, FollowsTheProcessPageLabelAndTurnsTheSystemProxyOffUnderTun) {
    DesktopShell shell;
    shell.setOffered([](const QString&) { return true; });
    container.notifier(currentPageLabelProvider)->setState(PageLabel::proxies);
    // The process label already reads proxies when the shell goes live, yet that does not move the
    // selection. From here on the two follow each other: account is written out, and the next
    // change to proxies selects nodes.
    shell.setLive(true);
    EXPECT_EQ(shell.selected(), QStringLiteral("dashboard")); // starts on the dashboard
    shell.selectSection("account");
    EXPECT_EQ(container.read(currentPageLabelProvider), PageLabel::account);
    container.notifier(currentPageLabelProvider)->setState(PageLabel::proxies);
    EXPECT_EQ(shell.selected(), QStringLiteral("nodes"));

    container.notifier(networkSettingProvider)->update([](NetworkProps p) {
        p.systemProxy = true;
        return p;
    });
    // Reporting the tunnel as off must leave the system proxy alone; the switch to on is what
    // clears the setting.
    container.notifier(realTunEnableProvider)->setState(false);
    EXPECT_TRUE(container.read(networkSettingProvider).systemProxy);
    container.notifier(realTunEnableProvider)->setState(true);
    EXPECT_FALSE(container.read(networkSettingProvider).systemProxy);
}

// The port form against the real probe and a recording controller.
class PortFormTest : public ::testing::Test {
protected:
    void SetUp() override {
        test::ShellCommandFunctions commands;
        // The returned value is the outcome of the switch: no text means it worked, and a text
        // means the controller refused or failed.
        commands.updateMixedPort = [this](int port) -> QCoro::Task<std::optional<QString>> {
            switched.push_back(port);
            return answer(controllerAnswer);
        };
        test::installShellCommands(commands);
        // Gives the form a known starting port, so that entering 7890 counts as unchanged and
        // other numbers as a switch.
        form.setCurrentPort(7890);
    }
    void TearDown() override { setShellCommands(nullptr); }
    // Takes the text by value so that the coroutine's frame owns it; a later change to
    // controllerAnswer does not affect a task already made.
    static QCoro::Task<std::optional<QString>> answer(std::optional<QString> text) {
        co_return text;
    }
    void saveText(const QString& text) {
        form.edit(text);
        await(form.saveTask());
    }

    ProxyPortForm form;
    std::vector<int> switched;
    std::optional<QString> controllerAnswer;
};

TEST_F(PortFormTest, RefusesAPortALocalListenerHoldsAndSwitchesToAFreeOne) {
    QTcpServer holder;
    ASSERT_TRUE(holder.listen(QHostAddress::LocalHost, 0));
    const int held = holder.serverPort();
    saveText(QString::number(held));
    EXPECT_EQ(form.message(), currentAppLocalizations().hostedProxyPortInUse(held));
    EXPECT_FALSE(form.saving());
    // The probe's refusal comes before the switch, so the controller is not asked at all for a
    // held port.
    EXPECT_TRUE(switched.empty());
    // Typing again removes the message.
    form.edit(QString::number(held) + "");
    // The text entered is the same as before, so it is the edit itself that removes the message,
    // not a different port.
    EXPECT_EQ(form.message(), QString());

    QTcpServer probe;
    ASSERT_TRUE(probe.listen(QHostAddress::LocalHost, 0));
    const int free = probe.serverPort();
    // Listening on port 0 made the system pick an unused port. It must be released before the
    // save, or the form's probe would find it taken.
    probe.close();
    QSignalSpy closed(&form, &ProxyPortForm::closeRequested);
    saveText(QString::number(free));
    EXPECT_EQ(switched, std::vector<int>{free});
    EXPECT_EQ(closed.count(), 1);
}

TEST_F(PortFormTest, ReservedUnchangedAndFailedSwitches) {
    int probes = 0;
    // Reports every port as free and counts its calls, so a refusal below cannot come from the
    // probe.
    form.setProbe([&probes](int, bool) -> QCoro::Task<bool> {
        ++probes;
        co_return true;
    });
    form.setReservedPorts({9090, 47890});
    QSignalSpy closed(&form, &ProxyPortForm::closeRequested);

    saveText("7890"); // unchanged: closes, nothing asked
    EXPECT_EQ(closed.count(), 1);
    EXPECT_EQ(probes, 0);
    EXPECT_TRUE(switched.empty());

    saveText("9090"); // reserved: refused without a probe
    EXPECT_EQ(form.message(), currentAppLocalizations().hostedProxyPortInUse(9090));
    EXPECT_EQ(probes, 0);

    // A text from the controller marks the switch as failed. The form shows its own general
    // message and stays open, so the close count remains 1 from the unchanged save.
    controllerAnswer = QStringLiteral("core said: EADDRINUSE on 0.0.0.0:8080");
    saveText("8080"); // the controller's own text never reaches the field
    EXPECT_EQ(switched, std::vector<int>{8080});
    EXPECT_EQ(form.message(), currentAppLocalizations().hostedProxyPortUpdateFailed());
    EXPECT_EQ(closed.count(), 1);

    // The unreachable co_return keeps this a coroutine, so the error surfaces when the form awaits
    // the probe. The form must report a failed update and leave its saving state, or it would stay
    // locked.
    form.setProbe([](int, bool) -> QCoro::Task<bool> {
        throw std::runtime_error("probe broke");
        co_return true;
    });
    saveText("8081");
    EXPECT_EQ(form.message(), currentAppLocalizations().hostedProxyPortUpdateFailed());
    EXPECT_FALSE(form.saving());
}

// The compact home's toggle with a recording controller that changes the facts as the real one
// changes the providers.
class CompactToggleTest : public ::testing::Test {
protected:
    void SetUp() override {
        ConnectionFacts f;
        // Profiles, a group with proxies, an initialised core and a connected status together let
        // the toggle go straight to updateStatus. Tests change one of these facts to reach another
        // path.
        f.hasProfiles = f.hasGroup = f.groupHasProxies = true;
        f.groupName = "Proxy";
        f.selectedName = "HK 01";
        f.initialised = true;
        f.coreStatus = CoreStatus::connected;
        connection.setFacts(f);
        test::ShellCommandFunctions commands;
        commands.updateStatus = [this](bool start, bool isInit) -> QCoro::Task<void> {
            calls.push_back(QStringLiteral("updateStatus(%1,%2)").arg(start).arg(isInit));
            // With startWorks false a start returns normally but leaves the proxy stopped. The
            // toggle has to notice this from the facts, since no exception tells it.
            if (!start || startWorks) {
                connection.setStarted(start);
            }
            return succeed();
        };
        commands.restartCoreAndStart = [this]() -> QCoro::Task<void> {
            calls.push_back(QStringLiteral("restartCore"));
            // The restart is recorded and then fails when awaited, which sends the toggle down its
            // recovery path.
            return fail();
        };
        test::installShellCommands(commands);
    }
    void TearDown() override { setShellCommands(nullptr); }
    void toggle() {
        connection.toggleCompact();
        // Handles events the toggle may have queued, so the tests can check the state straight
        // after the call.
        QCoreApplication::processEvents();
    }

    HomeConnection connection;
    std::vector<QString> calls;
    bool startWorks = true;
};

TEST_F(CompactToggleTest, StartsStopsAndKeepsAFailureUntilTheNextToggle) {
    toggle();
    // Booleans are formatted as 0 and 1, so this reads start = true, isInit = false.
    EXPECT_EQ(calls, std::vector<QString>{"updateStatus(1,0)"});
    EXPECT_TRUE(connection.started());
    EXPECT_FALSE(connection.busy());
    toggle();
    EXPECT_TRUE(!connection.started());

    calls.clear();
    startWorks = false; // the start ends with the proxy not running
    toggle();
    const QString failed = currentAppLocalizations().hostedNodeConnectFailed();
    EXPECT_EQ(connection.compactHint(), failed);
    EXPECT_EQ(calls, std::vector<QString>{"updateStatus(1,0)"});

    calls.clear();
    connection.setCoreStatus("disconnected"); // a core that is not connected is restarted
    toggle();
    // The restart throws, so the toggle follows with a stop, updateStatus(false, true), and shows
    // the same failure hint as before.
    EXPECT_EQ(calls, (std::vector<QString>{"restartCore", "updateStatus(0,1)"}));
    EXPECT_EQ(connection.compactHint(), failed);

    startWorks = true;
    connection.setCoreStatus("connected");
    toggle();
    // In this fixture updateStatus alone sets the started fact, and the restart always fails.
    // Being started therefore shows that the toggle took the normal path again.
    EXPECT_TRUE(connection.started());
    EXPECT_TRUE(connection.compactShowRunTime());
}

TEST_F(CompactToggleTest, ASecondTapWhileBusyDoesNothing) {
    // Swaps one function inside the commands SetUp installed. The cast to a reference throws if
    // some other kind of commands is installed, so a wrong setup cannot pass unnoticed.
    auto& commands = dynamic_cast<test::FakeShellCommands&>(shellCommands());
    commands.functions.updateStatus = [this](bool start, bool) -> QCoro::Task<void> {
        calls.push_back(QStringLiteral("updateStatus"));
        // The proxy counts as started before the 20 ms wait, so the toggle must stay busy until
        // the command's task ends and not merely until the fact changes.
        connection.setStarted(start);
        co_await QCoro::sleepFor(std::chrono::milliseconds(20));
    };
    connection.toggleCompact();
    EXPECT_TRUE(connection.busy());
    EXPECT_FALSE(connection.controlEnabled());
    // Tapped while the first command is suspended; one that got through would make a second entry
    // in calls.
    connection.toggleCompact();
    QElapsedTimer waited;
    waited.start();
    // The sleep ends through the event loop, so events must be processed while waiting. The 5000
    // ms limit turns a toggle that stays busy into a failed check and not a hang.
    while (connection.busy() && waited.elapsed() < 5000) {
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
    }
    EXPECT_FALSE(connection.busy());
    EXPECT_EQ(calls.size(), 1u);
}

} // namespace
} // namespace app::shell
