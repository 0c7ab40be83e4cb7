/*
 * Checks the kit's colour arithmetic on packed ARGB values, where the top byte is alpha, and then
 * the theme object that serves such colours. Most colour checks compare exact integers; lightness
 * goes through a QColor and is compared as a float. The theme tests use schemes from
 * generateColorScheme as the reference and expect a Theme to return their roles, or the same
 * blends of them that blendDarken gives.
 */
#include "kit/colors.h"
#include "kit/theme.h"
#include "theme/dynamic_scheme.h"

#include <QColor>
#include <QSignalSpy>
#include <gtest/gtest.h>

namespace app::kit {
namespace {

float lightnessOf(uint32_t argb) {
    return QColor::fromRgba(argb).lightnessF();
}

TEST(KitColors, FixedAlphasReplaceOnlyTheAlpha) {
    struct Case {
        uint32_t (*op)(uint32_t);
        uint32_t alpha;
    };
    // Halves round up: 0.3 × 255 = 76.5 is expected as 77.
    const Case cases[] = {{opacity0, 0},   {opacity10, 15},  {opacity15, 38},  {opacity30, 77},
                          {opacity38, 97}, {opacity50, 128}, {opacity60, 153}, {opacity80, 204}};
    for (const Case& c : cases) {
        EXPECT_EQ(c.op(0xFFFF0000u), c.alpha << 24 | 0xFF0000u) << c.alpha;
        // A translucent colour gets the fixed alpha too, not a product.
        EXPECT_EQ(c.op(0x40123456u), c.alpha << 24 | 0x123456u) << c.alpha;
    }
    // 0.18 × 255 = 45.9, which rounds to 46 (0x2E). An opacity above 1 is clamped, so 2.0 gives
    // 0xFF.
    EXPECT_EQ(withOpacity(0xFF000000u, 0.18), 0x2E000000u);
    EXPECT_EQ(withOpacity(0xFFFFFFFFu, 2.0), 0xFFFFFFFFu);
}

TEST(KitColors, DarkenStepsLightnessDownAndStopsAtBlack) {
    // Lightness 0.03 would go below 0: it stops at 0.
    const uint32_t nearBlack = QColor::fromHslF(0.6f, 0.5f, 0.03f).rgba();
    EXPECT_FLOAT_EQ(lightnessOf(darkenColor(nearBlack)), 0.0f);
    // One step is 0.05, so white goes to 0.95. A packed colour has 8 bits per channel: 0.95 × 255
    // = 242.25 becomes 242, about 0.949, hence the tolerance.
    EXPECT_NEAR(lightnessOf(darkenColor(0xFFFFFFFFu)), 0.95, 0.003);
    // Alpha stays.
    EXPECT_EQ(alphaOf(darkenColor(0x80FF0000u)), 0x80u);
}

TEST(KitColors, BlendDarkenGoesTowardsTheThemesPole) {
    EXPECT_EQ(blendDarken(0xFF808080u, 0.3, false), 0xFF5A5A5Au); // 128 × 0.7 = 90
    EXPECT_EQ(blendDarken(0xFF808080u, 0.3, true), 0xFFA6A6A6u);  // 128 + 127 × 0.3 = 166
    // Alpha is interpolated as well.
    EXPECT_EQ(alphaOf(blendDarken(0x00808080u, 0.5, false)), 128u);
    EXPECT_EQ(blendDarken(0xFF123456u, 0, true), 0xFF123456u);
}

TEST(KitColors, PureBlackRewritesOnlySurfaceAndSurfaceContainer) {
    const ColorScheme dark =
        generateColorScheme(0xFF16A34A, SchemeVariant::tonalSpot, Brightness::dark);
    EXPECT_EQ(toPureBlack(dark, false), dark);
    ColorScheme black = toPureBlack(dark, true);
    EXPECT_EQ(black.surface, 0xFF000000u);
    EXPECT_EQ(black.surfaceContainer, darkenColor(dark.surfaceContainer));
    // With the two rewritten roles put back, the whole-scheme comparison catches a change to any
    // other role.
    black.surface = dark.surface;
    black.surfaceContainer = dark.surfaceContainer;
    EXPECT_EQ(black, dark);
}

TEST(KitColors, CompositingOverAnOpaqueBackground) {
    // White at alpha 128 over black gives 255 × 128 / 255 = 128 per channel, and the result is
    // opaque.
    EXPECT_EQ(over(0x80FFFFFFu, 0xFF000000u), 0xFF808080u);
    EXPECT_EQ(over(0x00FFFFFFu, 0xFF102030u), 0xFF102030u);
    EXPECT_EQ(over(0xFF445566u, 0xFF102030u), 0xFF445566u);
}

TEST(KitTheme, KeptDefaultSchemesAreTheDefaultSeedsOwn) {
    for (const Brightness brightness : {Brightness::light, Brightness::dark}) {
        const ColorScheme made =
            generateColorScheme(Theme::kDefaultSeed, ThemeProps().schemeVariant, brightness);
        const ColorScheme& kept = Theme::defaultScheme(brightness);
        for (const ColorRoleInfo& role : kColorRoles) {
            EXPECT_EQ(kept.*role.field, made.*role.field)
                << role.name << (brightness == Brightness::dark ? " dark" : "");
        }
    }
    Theme theme(nullptr);
    EXPECT_EQ(theme.scheme(), Theme::defaultScheme(Brightness::light));
    theme.setDark(true);
    EXPECT_EQ(theme.scheme(), Theme::defaultScheme(Brightness::dark));
}

TEST(KitTheme, DerivedContainersFollowTheScheme) {
    Theme theme(nullptr);
    const ColorScheme light =
        generateColorScheme(0xFF16A34A, SchemeVariant::tonalSpot, Brightness::light);
    const ColorScheme dark =
        generateColorScheme(0xFF16A34A, SchemeVariant::tonalSpot, Brightness::dark);
    // The spy counts only signals sent after it is connected, so it comes before the first
    // setSchemes.
    QSignalSpy changed(&theme, &Theme::schemeChanged);
    theme.setSchemes(light, dark, false);
    EXPECT_EQ(changed.count(), 1);
    const QColor first = theme.darken3PrimaryContainer();
    EXPECT_EQ(first.rgba(), blendDarken(light.primaryContainer, 0.3, false));
    EXPECT_EQ(theme.darken3PrimaryContainer(), first);
    // The same schemes again: no notification.
    theme.setSchemes(light, dark, false);
    EXPECT_EQ(changed.count(), 1);
    // The light blend was already read above, so a value wrongly kept across the switch would show
    // as a wrong colour below.
    theme.setDark(true);
    EXPECT_EQ(changed.count(), 2);
    EXPECT_EQ(theme.darken3PrimaryContainer().rgba(),
              blendDarken(dark.primaryContainer, 0.3, true));
    EXPECT_EQ(theme.darken2SecondaryContainer().rgba(),
              blendDarken(dark.secondaryContainer, 0.2, true));
    EXPECT_EQ(theme.primary().rgba(), dark.primary);
}

TEST(KitTheme, AdaptiveSizesAndTheTextScale) {
    Theme theme(nullptr);
    struct Case {
        double scale, ap16, mAp16;
    };
    // The expected sizes fit a factor that moves half as far from 1 as the text scale: 0.8 gives
    // 0.9, so 16 becomes 14.4, and 1.4 gives 1.2. At 3.0 ap stays at 1.2, while mAp is held at 1
    // for both larger scales.
    for (const Case& c :
         {Case{0.8, 14.4, 14.4}, Case{1.0, 16, 16}, Case{1.4, 19.2, 16}, Case{3.0, 19.2, 16}}) {
        theme.setTextScale(c.scale);
        EXPECT_DOUBLE_EQ(theme.ap(16), c.ap16) << c.scale;
        EXPECT_DOUBLE_EQ(theme.mAp(16), c.mAp16) << c.scale;
    }
}

} // namespace
} // namespace app::kit
