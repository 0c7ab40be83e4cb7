#pragma once

// The kit's colour transformations: every tinted colour of a screen is a role of the current
// scheme passed through one of these. Colours are 32-bit ARGB values.

#include "theme/color_scheme.h"

#include <cstdint>

namespace app::kit {

constexpr uint32_t alphaOf(uint32_t argb) {
    return argb >> 24;
}

// The colour with the 8-bit alpha given, red, green and blue kept.
constexpr uint32_t withAlpha(uint32_t argb, uint32_t alpha) {
    return (argb & 0x00FFFFFFu) | (alpha & 0xFFu) << 24;
}

// The colour with a fractional alpha (0 to 1, clamped): alpha = round(fraction × 255).
uint32_t withOpacity(uint32_t argb, double fraction);

// The fixed alphas of the kit. opacity10 is 15, not 26: the tints were tuned with that value.
constexpr uint32_t opacity0(uint32_t c) {
    return withAlpha(c, 0);
}
constexpr uint32_t opacity10(uint32_t c) {
    return withAlpha(c, 15);
}
constexpr uint32_t opacity15(uint32_t c) {
    return withAlpha(c, 38);
}
constexpr uint32_t opacity30(uint32_t c) {
    return withAlpha(c, 77);
}
constexpr uint32_t opacity38(uint32_t c) {
    return withAlpha(c, 97);
}
constexpr uint32_t opacity50(uint32_t c) {
    return withAlpha(c, 128);
}
constexpr uint32_t opacity60(uint32_t c) {
    return withAlpha(c, 153);
}
constexpr uint32_t opacity80(uint32_t c) {
    return withAlpha(c, 204);
}

// One step (0.05) darker in HSL lightness and the pure-black scheme are the theme's own
// (app::darkenColor, app::toPureBlack).
using app::darkenColor;
using app::toPureBlack;

// Linear interpolation of every channel, alpha included, towards white in a dark theme and
// towards black in a light one; amount 0 keeps the colour, 1 reaches the pole.
uint32_t blendDarken(uint32_t argb, double amount, bool dark);

// The colour composited source-over on an opaque background: an opaque colour.
uint32_t over(uint32_t top, uint32_t opaqueBackground);

} // namespace app::kit
