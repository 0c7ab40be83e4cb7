#pragma once

// The desktop's commands and the application root's services bound to the container's actions,
// and the few small commands that belong to no action object of their own (the theme's light and
// dark, the network check on resume, the sign-out's capture cleanup).

#include "controller/application_root.h"
#include "controller/desktop_chain.h"
#include "providers/container.h"

#include <QCoroTask>
#include <functional>

namespace app {

// What the commands need from the running client besides the actions.
struct ActionCommandParts {
    // Ends the client (the root's shutdown).
    std::function<void()> exit;
    // Brings the launch-at-login entry in step with the setting.
    std::function<void(bool enabled)> applyAutoLaunch;
    // The platform's light or dark now (true: dark).
    std::function<bool()> platformDark;
    // Runs a function after the next frame; on the next turn of the event loop when empty.
    std::function<void(std::function<void()>)> afterNextFrame;
};

// Every command of the desktop bound to the action that carries it out. The core's listener
// switch stays empty: it belongs to the core action, which installs its own.
RootCommandHandlers actionCommandHandlers(ProviderContainer& container, ActionCommandParts parts);

// The root's services that the container's actions provide: stopping the proxy, rule routing,
// profile updates and installs, hidden-node reconciliation, the local address, the hosted
// profile's reapplication after a network change. The hosted sync stays the caller's.
void bindActionServices(RootServices& services, ProviderContainer& container);

// Asks for an address check when none is known and none is running.
void tryCheckIp(ProviderContainer& container);

// The platform's light or dark, stored for the screens.
void updateBrightness(ProviderContainer& container, bool dark);

// Flips the theme between light and dark from the brightness in force; a theme that followed
// the system becomes a fixed one.
void toggleBrightness(ProviderContainer& container);

// Sign-out's capture cleanup: TUN off (also as really enabled) and both system-proxy switches off.
QCoro::Task<void> disableCapture(ProviderContainer& container);
// Downloads the account's subscription into the hosted profile and applies it.
QCoro::Task<void> syncHostedProfileFromUrl(ProviderContainer& container, QString url);

} // namespace app
