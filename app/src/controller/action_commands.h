#pragma once

// The few small commands that belong to no action object of their own (the theme's light and
// dark, the network check on resume, the sign-out's capture cleanup, the hosted profile's sync).

#include "providers/container.h"

#include <QCoroTask>
#include <QString>
#include <cstdint>
#include <memory>

namespace app {

class SetupAction;

// Asks for an address check when none is known and none is running.
void tryCheckIp(ProviderContainer& container);

// The platform's light or dark, stored for the screens.
void updateBrightness(ProviderContainer& container, bool dark);

// Flips the theme between light and dark from the brightness in force; a theme that followed
// the system becomes a fixed one.
void toggleBrightness(ProviderContainer& container);

// Sign-out's capture cleanup: TUN off (also as really enabled) and both system-proxy switches off.
QCoro::Task<void> disableCapture(ProviderContainer& container);
// Downloads the account's subscription into the hosted profile and applies it. When another
// profile stays in use, the user is asked whether to switch to the account's.
QCoro::Task<void> syncHostedProfileFromUrl(ProviderContainer& container, QString url);

// Builds the profile's configuration with the stored settings, applying nothing; fails with the
// build's error (a changed setting checked before it is applied).
QCoro::Task<void> checkSetupProfileBuilds(ProviderContainer& container,
                                          std::shared_ptr<SetupAction> setup, int64_t profileId);
// The current profile applied again at once, forced and silent; fails with the apply's error.
QCoro::Task<void> applySetupProfileNow(std::shared_ptr<SetupAction> setup);

} // namespace app
