/*
 * Computes the text factor and hands it to a callback, once at construction and again when the
 * text scale setting changes.
 */
#include "desktop/text_scale.h"

#include "providers/config/settings.h"

#include <algorithm>

namespace app {

double effectiveTextScale(const TextScale& setting, double platformFactor) {
    const double factor = setting.enable ? setting.scale : platformFactor;
    // A scale of 2.0 gives 1.4 and 0.5 gives 0.8; the platform's factor is limited too.
    return std::max(std::min(factor, 1.4), 0.8);
}

double adjustedTopPadding(double topPadding, double viewHeight) {
    // At a height of 600 the limit is 180, so 200 becomes 20 and 150 stays.
    return topPadding > viewHeight * 0.3 ? 20 : topPadding;
}

double platformTextScaleFactor() {
    return 1.0;
}

TextScaleBinding::TextScaleBinding(ProviderContainer& container,
                                   std::function<void(double)> apply) {
    apply(effectiveTextScale(container.read(themeSettingProvider).textScale,
                             platformTextScaleFactor()));
    m_subscription = container.listen(
        themeSettingProvider, [apply](const ThemeProps& previous, const ThemeProps& next) {
            // Other theme changes do not apply the scale again.
            if (previous.textScale != next.textScale) {
                apply(effectiveTextScale(next.textScale, platformTextScaleFactor()));
            }
        });
}

} // namespace app
