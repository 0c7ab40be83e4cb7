#pragma once

#include "models/config.h"
#include "providers/container.h"

#include <functional>

namespace app {

// The factor the application is drawn at: the user's scale when enabled, else the platform's,
// kept within 0.8 to 1.4.
double effectiveTextScale(const TextScale& setting, double platformFactor);

// The top padding kept for a view: more than 30 % of its height becomes 20.
double adjustedTopPadding(double topPadding, double viewHeight);

// The platform's text factor: 1 on this system, where Qt already applies the font DPI.
double platformTextScaleFactor();

// Hands the effective text scale to the UI kit's theme now and whenever the setting changes.
class TextScaleBinding {
public:
    TextScaleBinding(ProviderContainer& container, std::function<void(double)> apply);

private:
    ProviderSubscription m_subscription;
};

} // namespace app
