/*
 * Looks a colour up by role, through a table that pairs each role with its name and its field in
 * the record, and derives darker colours by a round trip through HSL. darkenColor carries the
 * alpha around that trip untouched, and toPureBlack uses it for the one container role it lowers.
 */
#include "theme/color_scheme.h"

#include <algorithm>
#include <cmath>

namespace app {

#define APP_COLOR_ROLE_INFO(name) ColorRoleInfo{ColorRole::name, #name, &ColorScheme::name},
// This list and the enumeration expand the same macro, so entry i describes the role with value i,
// which operator[] relies on.
const std::array<ColorRoleInfo, kColorRoleCount> kColorRoles{
    {APP_COLOR_ROLES(APP_COLOR_ROLE_INFO)}};
#undef APP_COLOR_ROLE_INFO

static_assert(sizeof(ColorScheme) == kColorRoleCount * sizeof(uint32_t),
              "every field of ColorScheme is a role");

uint32_t& ColorScheme::operator[](ColorRole role) {
    return this->*kColorRoles[static_cast<size_t>(role)].field;
}

uint32_t ColorScheme::operator[](ColorRole role) const {
    return this->*kColorRoles[static_cast<size_t>(role)].field;
}

namespace {

struct Hsl {
    double hue = 0; // degrees
    double saturation = 0;
    double lightness = 0;
};

Hsl toHsl(double red, double green, double blue) {
    const double max = std::max({red, green, blue});
    const double min = std::min({red, green, blue});
    const double delta = max - min;
    Hsl hsl;
    if (max != 0 && delta != 0) {
        if (max == red) {
            // fmod keeps the sign of its first argument, so adding 6 and taking the remainder
            // again turns -0.5 into 5.5, a hue of 330 instead of -30.
            hsl.hue = 60.0 * std::fmod(std::fmod((green - blue) / delta, 6.0) + 6.0, 6.0);
        } else if (max == green) {
            hsl.hue = 60.0 * ((blue - red) / delta + 2.0);
        } else {
            hsl.hue = 60.0 * ((red - green) / delta + 4.0);
        }
    }
    hsl.lightness = (max + min) / 2.0;
    hsl.saturation =
        hsl.lightness == 1.0
            ? 0.0
            : std::clamp(delta / (1.0 - std::abs(2.0 * hsl.lightness - 1.0)), 0.0, 1.0);
    return hsl;
}

uint32_t channel(double value) {
    return static_cast<uint32_t>(std::clamp(std::round(value * 255.0), 0.0, 255.0));
}

// The channels are spread over chroma, then match lifts all three to the lightness. Channels 0.2,
// 0.4, 0.6 read as hue 210, saturation 0.5, lightness 0.4; darkened to 0.35 they give chroma 0.35,
// secondary 0.175 and match 0.175, so 0.175, 0.35, 0.525 come out.
uint32_t fromHsl(uint32_t alpha, const Hsl& hsl) {
    const double chroma = (1.0 - std::abs(2.0 * hsl.lightness - 1.0)) * hsl.saturation;
    const double h = hsl.hue / 60.0;
    const double secondary = chroma * (1.0 - std::abs(std::fmod(h, 2.0) - 1.0));
    const double match = hsl.lightness - chroma / 2.0;
    double red = 0;
    double green = 0;
    double blue = 0;
    if (hsl.hue < 60) {
        red = chroma, green = secondary;
    } else if (hsl.hue < 120) {
        red = secondary, green = chroma;
    } else if (hsl.hue < 180) {
        green = chroma, blue = secondary;
    } else if (hsl.hue < 240) {
        green = secondary, blue = chroma;
    } else if (hsl.hue < 300) {
        red = secondary, blue = chroma;
    } else {
        red = chroma, blue = secondary;
    }
    return alpha << 24 | channel(red + match) << 16 | channel(green + match) << 8 |
           channel(blue + match);
}

} // namespace

uint32_t darkenColor(uint32_t argb) {
    Hsl hsl =
        toHsl(((argb >> 16) & 0xFF) / 255.0, ((argb >> 8) & 0xFF) / 255.0, (argb & 0xFF) / 255.0);
    hsl.lightness = std::clamp(hsl.lightness - 0.05, 0.0, 1.0);
    return fromHsl(argb >> 24, hsl);
}

ColorScheme toPureBlack(const ColorScheme& scheme, bool enabled) {
    if (!enabled) {
        return scheme;
    }
    ColorScheme black = scheme;
    black.surface = 0xFF000000;
    black.surfaceContainer = darkenColor(scheme.surfaceContainer);
    return black;
}

} // namespace app
