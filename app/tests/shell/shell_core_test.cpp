// The desktop power button and the proxy-port form over the real setup action and the stand-in
// core as a real process, signed in to the fake panel. The verified connect's address lookup goes
// to a loopback lookup server through the core's mixed port; the taps wait on a debouncer whose
// clock the test moves.

#include "common/async/debouncer.h"
#include "controller/setup_action_fixture.h"
#include "hosted/transport/connection_verification.h"
#include "providers/qml/qml_container.h"
#include "shell/fake_shell_commands.h"
#include "shell/home_connection.h"
#include "shell/proxy_port_form.h"
#include "signed_in_session.h"
#include "support/ip_lookup_server.h"

#include <QSignalSpy>
#include <QTcpServer>

namespace app::test {
namespace {

using namespace std::chrono_literals;
using shell::HomeConnection;
using shell::ProxyPortForm;

class ShellCoreTest : public SetupActionFixture {
protected:
    void SetUp() override {
        SetupActionFixture::SetUp();
        setQmlContainer(&container());
        m_taps = std::make_unique<Debouncer>(timers());
        ASSERT_TRUE(m_account.start(&timers()));

        ShellCommandFunctions commands;
        commands.attach = [this]() -> QCoro::Task<void> {
            ++m_attaches;
            container().notifier(initProvider)->setState(m_attachWorks);
            co_return;
        };
        commands.connectAndVerify = [this]() -> QCoro::Task<void> {
            auto connecting = action->lifecycle().connectAndVerify();
            co_await std::move(connecting);
            if (m_failAfterConnect) {
                throw StateError(QStringLiteral("failed after the start"));
            }
        };
        commands.updateStatus = [this](bool start, bool isInit) -> QCoro::Task<void> {
            auto updating = action->lifecycle().updateStatus(start, isInit);
            co_await std::move(updating);
        };
        commands.updateMixedPort = [this](int port) { return action->updateMixedPort(port); };
        installShellCommands(commands);
        // The groups the power button needs before it can be tapped.
        await(action->profiles().applyProfile());
    }

    void TearDown() override {
        settle();
        m_taps.reset();
        shell::setShellCommands(nullptr);
        m_account.stop();
        setQmlContainer(nullptr);
        SetupActionFixture::TearDown();
    }

    QCoro::Task<Result<IpInfo>> checkIp(bool bypass, std::optional<int> port) override {
        return m_lookup.request->checkIp(bypass, std::nullopt, port);
    }

    // A tap on the power button, and the debounce's quiet time passing.
    void tap(HomeConnection& home) {
        home.toggleDesktop();
        timers().advance(300ms);
    }

    // A loopback port nobody listens on.
    static int freePort() {
        QTcpServer probe;
        EXPECT_TRUE(probe.listen(QHostAddress::LocalHost, 0));
        return probe.serverPort();
    }

    QString lastNotice() const {
        return feedback->notices.empty() ? QString() : feedback->notices.back().text;
    }

    IpLookupServer m_lookup;
    SignedInSession m_account;
    std::unique_ptr<Debouncer> m_taps;
    int m_attaches = 0;
    bool m_attachWorks = true;
    bool m_failAfterConnect = false;
};

TEST_F(ShellCoreTest, ThePowerButtonAttachesConnectsThroughTheCoreAndDisconnects) {
    const AppLocalizations& l = currentAppLocalizations();
    container().notifier(initProvider)->setState(false);
    HomeConnection home;
    home.setDebouncer(m_taps.get());
    home.setLive(true);
    ASSERT_TRUE(runUntil([&] { return home.canToggle(); }));
    // Nodes and the service are there, the core not yet: the button stays usable.
    EXPECT_EQ(home.desktopStatus(), l.hostedCoreUnavailable());
    EXPECT_EQ(home.desktopHint(), l.hostedCoreRetryHint());

    // Two taps 200 ms apart: one connect runs, after the core was attached.
    home.toggleDesktop();
    timers().advance(200ms);
    home.toggleDesktop();
    timers().advance(299ms);
    EXPECT_EQ(home.toggleRuns(), 0);
    timers().advance(1ms);
    EXPECT_EQ(home.toggleRuns(), 1);
    ASSERT_TRUE(runUntil([&] { return home.desktopStatus() == l.connected(); }));
    EXPECT_EQ(m_attaches, 1);
    EXPECT_EQ(m_lookup.lookups, 1); // the lookup went through the core's port
    EXPECT_TRUE(listening(mixedPort()));
    EXPECT_TRUE(home.desktopShowRunTime());
    EXPECT_EQ(lastNotice(), l.hostedConnectionVerified());

    tap(home);
    ASSERT_TRUE(runUntil([&] { return home.desktopStatus() == l.disconnected(); }));
    EXPECT_EQ(home.toggleRuns(), 2);
    EXPECT_EQ(m_attaches, 1);
    EXPECT_FALSE(listening(mixedPort()));
    EXPECT_EQ(runTime(), std::nullopt);
}

TEST_F(ShellCoreTest, AFailedConnectLeavesNothingRunningAndSaysWhy) {
    const AppLocalizations& l = currentAppLocalizations();
    HomeConnection home;
    home.setDebouncer(m_taps.get());
    home.setLive(true);
    ASSERT_TRUE(runUntil([&] { return home.canToggle(); }));
    const int64_t port = mixedPort();

    // The lookup through the core fails: the connect rolls its start back.
    m_lookup.fails = true;
    tap(home);
    ASSERT_TRUE(runUntil([&] { return lastNotice() == l.hostedConnectionNodeUnavailable(); }));
    EXPECT_EQ(home.desktopStatus(), l.disconnected());
    EXPECT_FALSE(listening(port));

    // A failure after the runtime started: the toggle stops it itself.
    m_lookup.fails = false;
    m_failAfterConnect = true;
    tap(home);
    ASSERT_TRUE(runUntil([&] { return lastNotice() == l.hostedNodeConnectFailed(); }));
    ASSERT_TRUE(runUntil([&] { return home.desktopStatus() == l.disconnected(); }));
    EXPECT_EQ(runTime(), std::nullopt);
    EXPECT_FALSE(listening(mixedPort()));

    // An attach that leaves the core uninitialised starts nothing.
    m_failAfterConnect = false;
    m_attachWorks = false;
    container().notifier(initProvider)->setState(false);
    feedback->notices.clear();
    const int starts = m_handler->counts[ActionMethod::startListener];
    tap(home);
    ASSERT_TRUE(runUntil([&] { return !feedback->notices.empty(); }));
    EXPECT_EQ(lastNotice(), l.hostedNodeConnectFailed());
    EXPECT_EQ(m_handler->counts[ActionMethod::startListener], starts);
}

TEST_F(ShellCoreTest, ASavedPortAcceptsConnectionsAndAHeldOneIsRefused) {
    ProxyPortForm form;
    QSignalSpy closed(&form, &ProxyPortForm::closeRequested);
    form.loadSettings();
    EXPECT_EQ(form.currentPort(), mixedPort());

    // Stopped: the port is stored, and the next start listens there.
    const int first = freePort();
    form.edit(QString::number(first));
    await(form.saveTask());
    EXPECT_EQ(closed.count(), 1);
    EXPECT_EQ(form.message(), QString());
    EXPECT_EQ(mixedPort(), first);
    await(action->lifecycle().updateStatus(true));
    EXPECT_TRUE(listening(first));

    // Running: the core moves its listener at once.
    form.loadSettings();
    const int second = freePort();
    form.edit(QString::number(second));
    await(form.saveTask());
    EXPECT_EQ(closed.count(), 2);
    EXPECT_EQ(mixedPort(), second);
    EXPECT_TRUE(listening(second));
    EXPECT_FALSE(listening(first));

    // A port another program holds is refused, and the core stays where it is.
    QTcpServer holder;
    ASSERT_TRUE(holder.listen(QHostAddress::LocalHost, 0));
    const int held = holder.serverPort();
    form.loadSettings();
    form.edit(QString::number(held));
    await(form.saveTask());
    EXPECT_EQ(form.message(), currentAppLocalizations().hostedProxyPortInUse(held));
    EXPECT_EQ(closed.count(), 2);
    EXPECT_EQ(mixedPort(), second);
    EXPECT_TRUE(listening(second));
}

} // namespace
} // namespace app::test
