/*
 * Works on packed ARGB values one 8-bit channel at a time: each channel is computed in double,
 * rounded to nearest and shifted back into place.
 */
#include "kit/colors.h"

#include <QColor>

#include <algorithm>
#include <cmath>

namespace app::kit {

namespace {

uint32_t lerpChannel(uint32_t from, uint32_t to, double t) {
    const double v = double(from) + (double(to) - double(from)) * t;
    return uint32_t(std::clamp(std::lround(v), 0L, 255L));
}

} // namespace

uint32_t withOpacity(uint32_t argb, double fraction) {
    // NaN has to go first, since clamp lets it through and lround has no defined result for it.
    const double a = std::clamp(std::isnan(fraction) ? 0.0 : fraction, 0.0, 1.0);
    return withAlpha(argb, uint32_t(std::lround(a * 255.0)));
}

uint32_t blendDarken(uint32_t argb, double amount, bool dark) {
    const uint32_t target = dark ? 0xFFFFFFFFu : 0xFF000000u;
    uint32_t out = 0;
    for (int shift = 0; shift <= 24; shift += 8) {
        out |= lerpChannel(argb >> shift & 0xFFu, target >> shift & 0xFFu, amount) << shift;
    }
    return out;
}

// White at alpha 128 over black: a = 128/255, so each colour channel becomes 128 and the result is
// 0xFF808080.
uint32_t over(uint32_t top, uint32_t opaqueBackground) {
    const double a = alphaOf(top) / 255.0;
    uint32_t out = 0xFF000000u;
    for (int shift = 0; shift <= 16; shift += 8) {
        const double t = top >> shift & 0xFFu;
        const double b = opaqueBackground >> shift & 0xFFu;
        out |= uint32_t(std::lround(t * a + b * (1 - a))) << shift;
    }
    return out;
}

} // namespace app::kit
