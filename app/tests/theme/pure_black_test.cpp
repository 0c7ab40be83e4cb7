/*
 * Checks darkenColor against fixed colours, then uses it as the measure for what toPureBlack does
 * to a generated dark scheme.
 */
#include "theme/color_scheme.h"
#include "theme/dynamic_scheme.h"

#include <gtest/gtest.h>

namespace app {
namespace {

// A step is 0.05 of HSL lightness. 0xFF3366CC has lightness 0.5 and saturation 0.6; at 0.45 its
// channels run from 0.18 to 0.72, which gives 2E and B8.
TEST(Darken, LowersLightnessByOneStepAndClampsAtBlack) {
    const struct {
        uint32_t color;
        uint32_t darker;
    } cases[] = {
        {0xFFFFFFFF, 0xFFF2F2F2},                           // lightness 1 → 0.95
        {0xFF080808, 0xFF000000},                           // lightness 0.03 → 0, not below
        {0xFF000000, 0xFF000000}, {0x80FF0000, 0x80E60000}, // alpha kept; hue and saturation too
        {0xFF3366CC, 0xFF2E5CB8},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(darkenColor(c.color), c.darker) << std::hex << c.color;
    }
}

TEST(PureBlack, OnlySurfaceAndSurfaceContainerChange) {
    const ColorScheme dark =
        generateColorScheme(0xFF16A34A, SchemeVariant::tonalSpot, Brightness::dark);
    EXPECT_EQ(toPureBlack(dark, false), dark);
    const ColorScheme black = toPureBlack(dark, true);
    for (const ColorRoleInfo& info : kColorRoles) {
        if (info.role == ColorRole::surface) {
            EXPECT_EQ(black.surface, 0xFF000000u);
        } else if (info.role == ColorRole::surfaceContainer) {
            EXPECT_EQ(black.surfaceContainer, darkenColor(dark.surfaceContainer));
            // Without this, a darkenColor that returned its input would satisfy the line above.
            EXPECT_NE(black.surfaceContainer, dark.surfaceContainer);
        } else {
            EXPECT_EQ(black[info.role], dark[info.role]) << info.name;
        }
    }
}

} // namespace
} // namespace app
