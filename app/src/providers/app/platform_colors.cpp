/*
 * Defines the provider of the platform colours and chooses a seed colour: the first of three
 * sources that applies wins.
 */
#include "providers/app/platform_colors.h"

namespace app {

const NotifierProvider<PlatformColorsNotifier> platformColorsProvider("platformColorsProvider");

uint32_t schemeSeedColor(Ref& ref, std::optional<uint32_t> color, bool ignoreConfig,
                         std::optional<int64_t> primaryColor) {
    if (color) {
        return *color;
    }
    if (ignoreConfig || !primaryColor) {
        return ref.read(platformColorsProvider).accentColor;
    }
    // For example, -1 gives 0xFFFFFFFF.
    return static_cast<uint32_t>(*primaryColor);
}

} // namespace app
