#include "kit/icons.h"

#include <gtest/gtest.h>

namespace app::kit {
namespace {

TEST(IconFont, TheTableIsSortedAndNamesFindTheirGlyphs) {
    ASSERT_GT(kIconTableSize, 1000u);
    for (size_t i = 1; i < kIconTableSize; ++i) {
        ASSERT_LT(kIconTable[i - 1].name, kIconTable[i].name) << kIconTable[i].name;
    }
    EXPECT_EQ(iconCodepoint("close"), 0xE5CDu);
    EXPECT_EQ(iconCodepoint("close_fullscreen"), 0xF1CFu);
    // The font's one style stands for the rounded, outlined and sharp variants.
    EXPECT_EQ(iconCodepoint("arrow_back_rounded"), iconCodepoint("arrow_back"));
    EXPECT_EQ(iconCodepoint("settings_outlined"), iconCodepoint("settings"));
    EXPECT_EQ(iconCodepoint("no_such_icon"), 0u);
    EXPECT_EQ(iconCodepoint("_rounded"), 0u);
    EXPECT_FALSE(Icons::fallback().isEmpty());
}

} // namespace
} // namespace app::kit
