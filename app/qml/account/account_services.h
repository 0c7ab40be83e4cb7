#pragma once

// What the account screens call outside themselves. AccountServices is what only the running
// client can do (the plan store page, the profile sync, the discovery refresh, the sign-out's
// clean-up, the website); the composition root installs its implementation and tests a
// recording one. AccountTestSeams replace the screens' own roads in tests and the gallery: the
// running client leaves them empty.

#include "hosted/session/hosted_session_controller.h"

#include <QCoroTask>
#include <QString>
#include <functional>
#include <memory>
#include <optional>

namespace app {
class TimerSource;
}

namespace app::account {

class AccountServices {
public:
    virtual ~AccountServices() = default;
    // Pushes the plan store as a page of its own and completes when it closes.
    virtual QCoro::Task<void> openStorePage() = 0;
    // Downloads and applies the hosted profile from a fresh subscription URL (the profiles
    // action); the sign-in and the account refresh start it.
    virtual QCoro::Task<void> syncHostedProfile(QString subscriptionUrl) = 0;
    // Refreshes the panel discovery before an account refresh or a support chat.
    virtual QCoro::Task<void> refreshDiscovery() = 0;
    // Sign-out's clean-up: stops the proxy when it runs, then switches TUN and the system proxy
    // off in the settings. Each may fail; the sign-out goes on.
    virtual QCoro::Task<void> stopProxy() = 0;
    virtual QCoro::Task<void> switchOffTunAndSystemProxy() = 0;
    // Opens the official website with the guest configuration's link.
    virtual QCoro::Task<void> openOfficialWebsite(std::optional<QString> appUrl) = 0;
    // A sign-in on the authentication gate's screen ended with an account that can use the
    // service: the application root takes over (routing defaults, update check, profile sync).
    // Called even when the gate has already replaced the screen.
    virtual void signedInAtGate() = 0;
    // A site code resolved to a service (Orlest edition): the application root activates the
    // selected service. Called even when the gate has already replaced the identifier screen,
    // which it does as soon as the service is ready.
    virtual void activateSelectedService() = 0;
};

void setAccountServices(std::shared_ptr<AccountServices> services);
// The installed services, or a StateError naming them.
AccountServices& accountServices();

struct AccountTestSeams {
    // The session the screens take when they are created; hostedSession() when empty.
    std::function<std::shared_ptr<HostedSessionController>()> session;
    // The banner's timer and the payment polling; the event loop's when null.
    TimerSource* timers = nullptr;
    // Sets the current page ("dashboard", "account"); the provider container's when empty.
    std::function<void(const QString&)> setCurrentPage;
    // Runs action after the next frame has been drawn; the window's next frame when empty.
    std::function<void(std::function<void()>)> afterNextFrame;
    // The service-access prompt of a status; showHostedServiceAccessPrompt when empty.
    std::function<QCoro::Task<void>(HostedServiceAccessStatus)> showAccessPrompt;
    // The client-update check after a sign-in without the gate's callback; the screen's own
    // when empty.
    std::function<QCoro::Task<void>()> checkClientUpdate;
    // Whether the screens are the Orlest edition's; isOrlestBrand() when empty.
    std::function<bool()> orlestEdition;
};

AccountTestSeams& accountTestSeams();
void resetAccountTestSeams();

// The seams' effective forms, the running client's roads where they are empty.
std::shared_ptr<HostedSessionController> requireSession();
// The same, or null where requireSession() would fail.
std::shared_ptr<HostedSessionController> currentSession();
TimerSource& accountTimers();
void setCurrentPage(const QString& page);
void runAfterNextFrame(std::function<void()> action);
void notify(const QString& text);
bool isOrlestEdition();
void copyToClipboard(const QString& text);

} // namespace app::account
