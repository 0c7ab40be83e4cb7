#include "kit/type_scale.h"

#include <cmath>

namespace app::kit {

namespace {

constexpr std::array<TextStyleSpec, kTextStyleCount> kSpecs{{
    {57, 400, -0.25}, // displayLarge
    {45, 400, 0},     // displayMedium
    {36, 400, 0},     // displaySmall
    {32, 400, 0},     // headlineLarge
    {28, 400, 0},     // headlineMedium
    {24, 400, 0},     // headlineSmall
    {22, 400, 0},     // titleLarge
    {16, 500, 0.15},  // titleMedium
    {14, 500, 0.1},   // titleSmall
    {16, 400, 0.5},   // bodyLarge
    {14, 400, 0.25},  // bodyMedium
    {12, 400, 0.4},   // bodySmall
    {14, 500, 0.1},   // labelLarge
    {12, 500, 0.5},   // labelMedium
    {11, 500, 0.5},   // labelSmall
}};

} // namespace

const TextStyleSpec& textStyleSpec(TextStyle style) {
    return kSpecs[size_t(style)];
}

QFont typeScaleFont(TextStyle style, double textScale, const QString& family) {
    const TextStyleSpec& spec = textStyleSpec(style);
    QFont font;
    if (!family.isEmpty()) {
        font.setFamilies(QStringList{family});
    }
    // Qt Quick takes whole pixel sizes; a scaled size is rounded to the nearest one.
    font.setPixelSize(std::max(1, int(std::lround(spec.size * textScale))));
    font.setWeight(QFont::Weight(spec.weight));
    font.setLetterSpacing(QFont::AbsoluteSpacing, spec.letterSpacing);
    // Set, not inherited: Qt's Material style would capitalise every button's label.
    font.setCapitalization(QFont::MixedCase);
    return font;
}

} // namespace app::kit
