#pragma once

// What the account screens call outside themselves and what the application root, the actions
// and tests put in its place: each hook has a working default or, where the action lives in a
// layer not built yet, does nothing until start-up sets it.

#include "hosted/session/hosted_session_controller.h"

#include <QCoroTask>
#include <QString>
#include <functional>
#include <memory>

namespace app {
class TimerSource;
}

namespace app::account {

struct AccountHooks {
    // The session the screens take when they are created; hostedSession() by default.
    std::function<std::shared_ptr<HostedSessionController>()> session;
    // The banner's timer and the payment polling; the event loop's by default.
    TimerSource* timers = nullptr;
    // Sets the current page ("dashboard", "account") in the provider container.
    std::function<void(const QString&)> setCurrentPage;
    // Runs action after the next frame has been drawn.
    std::function<void(std::function<void()>)> afterNextFrame;
    // The service-access prompt of a status (showHostedServiceAccessPrompt by default).
    std::function<QCoro::Task<void>(HostedServiceAccessStatus)> showAccessPrompt;
    // Pushes the plan store as a page of its own and completes when it closes.
    std::function<QCoro::Task<void>()> openStorePage;
    // The client-update check after a sign-in without the gate's callback.
    std::function<QCoro::Task<void>()> checkClientUpdate;
    // Downloads and applies the hosted profile from a fresh subscription URL (the profiles
    // action); the sign-in and the account refresh start it.
    std::function<QCoro::Task<void>(QString subscriptionUrl)> syncHostedProfile;
    // Refreshes the panel discovery before an account refresh.
    std::function<QCoro::Task<void>()> refreshDiscovery;
    // Sign-out's clean-up: stops the proxy when it runs, then switches TUN and the system proxy
    // off in the settings. Each may fail; the sign-out goes on.
    std::function<QCoro::Task<void>()> stopProxy;
    std::function<QCoro::Task<void>()> switchOffTunAndSystemProxy;
    // Opens the official website with the guest configuration's link.
    std::function<QCoro::Task<void>(std::optional<QString>)> openOfficialWebsite;
    // Opens the support chat (the sign-in form's headset button).
    std::function<QCoro::Task<void>()> openSupportChat;
};

// The process-wide hooks; start-up and tests fill them in.
AccountHooks& accountHooks();
// The defaults for everything start-up has not set.
void resetAccountHooks();

// The hooks' effective forms, their defaults applied.
std::shared_ptr<HostedSessionController> requireSession();
// The same, or null where requireSession() would fail.
std::shared_ptr<HostedSessionController> currentSession();
TimerSource& accountTimers();
void setCurrentPage(const QString& page);
void runAfterNextFrame(std::function<void()> action);
void notify(const QString& text);
void copyToClipboard(const QString& text);

} // namespace app::account
