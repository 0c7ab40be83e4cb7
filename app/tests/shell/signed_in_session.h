#pragma once

// The process-wide hosted session signed in to the fake panel over HTTPS on loopback, with its
// stores in memory, and the hosted site turned on with that panel as its trusted API base. The
// account's subscription link names a host the test does not resolve; the client takes its path
// and query to the panel, which serves the nodes the test gives it.

#include "hosted/hosted_test_storage.h"
#include "hosted/session/hosted_session_controller.h"
#include "hosted/site/hosted_config_runtime.h"
#include "support/async.h"
#include "support/fake_v2board_panel.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace app::test {

class SignedInSession {
public:
    static constexpr const char* kEmail = "user@example.com";
    static constexpr const char* kPassword = "right password";
    static constexpr const char* kToken = "sub-token";

    // Starts the panel, turns the hosted site on and signs in; false when the sign-in failed.
    bool start(TimerSource* timers) {
        trustTestCertificateAuthority();
        panel.addUser(kEmail, {.password = kPassword});
        panel.start();
        FakeV2BoardPanel::Json subscribe{
            {"data",
             {{"plan_id", 1},
              {"token", kToken},
              {"expired_at", 0},
              {"u", 0},
              {"d", 0},
              {"transfer_enable", 100LL * 1024 * 1024 * 1024},
              {"email", kEmail},
              {"subscribe_url", std::string("https://sub.panel.example") +
                                    FakeV2BoardPanel::kSubscribePath + "?token=" + kToken},
              {"reset_day", 1},
              {"plan", {{"name", "Standard"}}}}}};
        panel.setOverride("/api/v1/user/getSubscribe",
                          FakeV2BoardPanel::Override{200, subscribe.dump(), "application/json"});

        HostedSiteConfig::Values site;
        site.enabled = true;
        site.fallbackApi = panel.baseUrl();
        hostedConfig().configure(HostedSiteConfig(site));

        const QString base = panel.baseUrl();
        auto api = std::make_shared<V2BoardApi>([base] { return base; },
                                                [base] { return QStringList{base}; }, nullptr,
                                                [] { return nullptr; });
        HostedSessionController::Inputs in;
        in.api = api;
        in.currentApiBaseUrl = [base] { return base; };
        in.isTrustedApiBaseUrl = [base](const QString& url) { return url == base; };
        in.clearDashboardCache = []() -> QCoro::Task<void> { co_return; };
        in.credentialStore = std::make_shared<SecureHostedCredentialStore>(
            std::make_shared<MemoryHostedValueStorage>());
        in.loginCredentialStore = std::make_shared<SecureHostedLoginCredentialStore>(
            std::make_shared<MemoryHostedValueStorage>());
        in.accountSnapshotStore = std::make_shared<SecureHostedAccountSnapshotStore>(
            std::make_shared<MemoryHostedValueStorage>());
        in.signOutMarker = std::make_shared<FileHostedSignOutMarker>(
            [dir = m_markerDir.path()]() -> QCoro::Task<QString> { co_return dir; });
        in.offlineLeaseDuration = std::chrono::hours(24);
        in.timers = timers;
        session = prepareHostedSession(std::move(in));
        await(session->initialize());
        if (!await(session->login(QString::fromLatin1(kEmail), QString::fromLatin1(kPassword)))) {
            return false;
        }
        // The account and its subscription arrive on the side after the sign-in.
        QElapsedTimer clock;
        clock.start();
        while (!session->canUseService() && clock.elapsed() < 10000) {
            QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
        }
        return session->isAuthenticated() && session->canUseService();
    }

    // The nodes the account's subscription link answers with.
    void serve(const std::string& yaml) { panel.setSubscription(kToken, yaml); }
    int downloads() const { return panel.requests(FakeV2BoardPanel::kSubscribePath); }

    // The session cannot be taken back from the process; it is disposed and the site turned off.
    void stop() {
        if (session) {
            session->dispose();
        }
        hostedConfig().configure(HostedSiteConfig());
        panel.stop();
    }

    FakeV2BoardPanel panel;
    std::shared_ptr<HostedSessionController> session;

private:
    QTemporaryDir m_markerDir;
};

} // namespace app::test
