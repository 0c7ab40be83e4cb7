#pragma once

// The account screens' fixture: the fake panel over HTTPS on loopback, a session over it with
// its stores in memory, a fresh GlobalState recording dialogs and notices, a clock moved by hand,
// the account services recording what they are asked, and the test seams recording pages, frames
// and prompts.

#include "account/account_services.h"
#include "controller/controller_test_support.h"
#include "fake_account_services.h"
#include "hosted/hosted_test_storage.h"
#include "hosted/session/hosted_session_controller.h"
#include "support/async.h"
#include "support/fake_v2board_panel.h"
#include "support/manual_timer_source.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QTemporaryDir>
#include <functional>
#include <vector>

namespace app::test {

inline const QString kAccountEmail = QStringLiteral("user@example.com");
inline const QString kAccountPassword = QStringLiteral("right password");

class AccountFixture : public GlobalStateFixture {
protected:
    static void SetUpTestSuite() { trustTestCertificateAuthority(); }

    void SetUp() override {
        GlobalStateFixture::SetUp();
        m_panel.addUser(kAccountEmail.toStdString(), {.password = kAccountPassword.toStdString()});
        m_panel.start();
        m_api = std::make_shared<V2BoardApi>([this] { return m_panel.baseUrl(); },
                                             [this] { return QStringList{m_panel.baseUrl()}; },
                                             nullptr, [] { return nullptr; });
        m_session = makeSession();
        account::setAccountServices(m_services);
        setUpSeams();
    }

    // A session over the fixture's panel and stores; one made later is the client restarted.
    std::shared_ptr<HostedSessionController> makeSession() {
        return std::make_shared<HostedSessionController>(makeInputs());
    }
    HostedSessionController::Inputs makeInputs() {
        HostedSessionController::Inputs in;
        in.api = m_api;
        in.currentApiBaseUrl = [this] { return m_panel.baseUrl(); };
        in.isTrustedApiBaseUrl = [this](const QString& url) {
            return m_trustPanel && url == m_panel.baseUrl();
        };
        in.clearDashboardCache = []() -> QCoro::Task<void> { co_return; };
        in.credentialStore = std::make_shared<SecureHostedCredentialStore>(m_credentials);
        in.loginCredentialStore = std::make_shared<SecureHostedLoginCredentialStore>(m_logins);
        in.accountSnapshotStore = std::make_shared<SecureHostedAccountSnapshotStore>(m_snapshots);
        in.signOutMarker = std::make_shared<FileHostedSignOutMarker>(
            [dir = m_markerDir.path()]() -> QCoro::Task<QString> { co_return dir; });
        in.offlineLeaseDuration = std::chrono::hours(24);
        in.nowMilliseconds = [] { return int64_t(1'765'000'000'000); };
        in.timers = &m_timers;
        return in;
    }

    void setUpSeams() {
        account::resetAccountTestSeams();
        auto& hooks = account::accountTestSeams();
        hooks.session = [this] { return m_session; };
        hooks.timers = &m_timers;
        hooks.setCurrentPage = [this](const QString& page) { m_pages.push_back(page); };
        hooks.afterNextFrame = [this](std::function<void()> action) {
            m_frameActions.push_back(std::move(action));
        };
        hooks.checkClientUpdate = []() -> QCoro::Task<void> { co_return; };
        hooks.showAccessPrompt = [this](HostedServiceAccessStatus status) -> QCoro::Task<void> {
            m_prompts.push_back(status);
            co_return;
        };
    }

    void TearDown() override {
        account::resetAccountTestSeams();
        account::setAccountServices(nullptr);
        m_session->dispose();
        m_panel.stop();
        GlobalStateFixture::TearDown();
    }

    // Start-up, with the guest configuration it loads on the side.
    void initialize() {
        await(m_session->initialize());
        waitUntil([this] { return m_session->guestConfig().has_value(); });
    }
    bool signIn() { return await(m_session->login(kAccountEmail, kAccountPassword)); }
    // Draws "the next frame": runs what was waiting for it.
    void drawFrame() {
        auto actions = std::move(m_frameActions);
        m_frameActions.clear();
        for (auto& action : actions) {
            action();
        }
    }
    // Runs the event loop until done() holds, at most 10 s (requests that a timer started) unless
    // the case gives a longer limit for work that grows with its data.
    template <class Done>
    static void waitUntil(Done done, int limitMs = 10000) {
        QElapsedTimer clock;
        clock.start();
        while (!done() && clock.elapsed() < limitMs) {
            QCoreApplication::processEvents(QEventLoop::AllEvents | QEventLoop::WaitForMoreEvents,
                                            20);
        }
    }
    // False: a restart before the service's address is confirmed keeps the sign-in sealed.
    bool m_trustPanel = true;
    std::vector<QString> noticeTexts() const {
        std::vector<QString> texts;
        for (const auto& notice : m_feedback->notices) {
            texts.push_back(notice.text);
        }
        return texts;
    }

    FakeV2BoardPanel m_panel;
    std::shared_ptr<V2BoardApi> m_api;
    std::shared_ptr<MemoryHostedValueStorage> m_credentials =
        std::make_shared<MemoryHostedValueStorage>();
    std::shared_ptr<MemoryHostedValueStorage> m_logins =
        std::make_shared<MemoryHostedValueStorage>();
    std::shared_ptr<MemoryHostedValueStorage> m_snapshots =
        std::make_shared<MemoryHostedValueStorage>();
    QTemporaryDir m_markerDir;
    ManualTimerSource m_timers;
    std::shared_ptr<HostedSessionController> m_session;
    std::vector<QString> m_pages;
    std::vector<std::function<void()>> m_frameActions;
    std::vector<HostedServiceAccessStatus> m_prompts;
    std::shared_ptr<FakeAccountServices> m_services = std::make_shared<FakeAccountServices>();
};

} // namespace app::test
