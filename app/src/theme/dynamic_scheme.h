#pragma once

// Material 3 dynamic colour: the tonal palettes a scheme variant derives from a seed colour, and
// the tone of each role chosen for contrast against its background, in light or dark.

#include "models/config.h"
#include "models/state.h"
#include "theme/color_scheme.h"
#include "theme/hct.h"

namespace app {

// All colours of one hue and chroma, by tone.
struct TonalPalette {
    double hue = 0;
    double chroma = 0;

    static TonalPalette of(const Hct& hct) { return {hct.hue, hct.chroma}; }
    uint32_t tone(double tone) const { return solveHct(hue, chroma, tone); }
    Hct hct(double tone) const { return Hct::fromArgb(this->tone(tone)); }
};

struct DynamicScheme {
    Hct source;
    SchemeVariant variant = SchemeVariant::tonalSpot;
    bool isDark = false;
    // -1 (reduced) to 1 (high); 0 is the standard contrast.
    double contrastLevel = 0.0;
    TonalPalette primaryPalette;
    TonalPalette secondaryPalette;
    TonalPalette tertiaryPalette;
    TonalPalette neutralPalette;
    TonalPalette neutralVariantPalette;
    TonalPalette errorPalette;

    // The palettes of variant for seed; the seed's alpha is ignored.
    static DynamicScheme make(uint32_t seed, SchemeVariant variant, bool isDark,
                              double contrastLevel);
    // Every role's colour.
    ColorScheme colorScheme() const;
};

inline ColorScheme generateColorScheme(uint32_t seed, SchemeVariant variant, Brightness brightness,
                                       double contrastLevel = 0.0) {
    return DynamicScheme::make(seed, variant, brightness == Brightness::dark, contrastLevel)
        .colorScheme();
}

} // namespace app
