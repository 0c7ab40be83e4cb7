#pragma once

// The colour space of the Material 3 colour system. HCT is the hue and chroma of CAM16 under the
// standard viewing conditions and the tone L* of CIE L*a*b*; the solver finds the opaque sRGB
// colour nearest to a requested hue, chroma and tone. Colours are 32-bit ARGB values.
//
// The arithmetic follows the published Material Color Utilities operation for operation, so
// that a scheme generated here equals the one those libraries generate.

#include <cstdint>

namespace app {

constexpr uint32_t argbFromRgb(uint32_t red, uint32_t green, uint32_t blue) {
    return 0xFF000000u | (red & 255u) << 16 | (green & 255u) << 8 | (blue & 255u);
}

// An sRGB channel (0 to 255) as linear light, 0 to 100.
double linearized(uint32_t component);
// Linear light (0 to 100) as an sRGB channel, rounded and clamped to 0 to 255.
uint32_t delinearized(double component);
// Relative luminance Y (0 to 100) of an L*, and back.
double yFromLstar(double lstar);
double lstarFromY(double y);
double lstarFromArgb(uint32_t argb);
// The grey of an L*.
uint32_t argbFromLstar(double lstar);

struct Lab {
    double l, a, b;
};
Lab labFromArgb(uint32_t argb);

// The opaque colour nearest to hue (degrees, any turn), chroma and tone (0 to 100): the tone and
// hue are kept and the chroma is reduced where sRGB has not that much.
uint32_t solveHct(double hue, double chroma, double tone);

struct Hct {
    double hue = 0;    // degrees, [0, 360)
    double chroma = 0; // 0 and up
    double tone = 0;   // 0 (black) to 100 (white)
    uint32_t argb = 0xFF000000u;

    static Hct fromArgb(uint32_t argb);
    // The colour solveHct gives, with the hue, chroma and tone it really has.
    static Hct from(double hue, double chroma, double tone) {
        return fromArgb(solveHct(hue, chroma, tone));
    }
};

// JavaScript's Math.round (halves towards +infinity), which the colour system's decisions use.
double roundHalfUp(double x);
double sanitizeDegrees(double degrees);

} // namespace app
