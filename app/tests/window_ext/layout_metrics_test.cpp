/*
 * Checks getWidgetHeight for counts of zero, below zero and above, and for several text scales.
 */
#include "window_ext/layout_metrics.h"

#include <gtest/gtest.h>

namespace app {
namespace {

TEST(Layout, WidgetHeightScalesWithText) {
    EXPECT_EQ(getWidgetHeight(0), 0);
    EXPECT_EQ(getWidgetHeight(2), 174);
    EXPECT_EQ(getWidgetHeight(1), 80);
    EXPECT_DOUBLE_EQ(getWidgetHeight(2, 1.4), 2 * (96 + 14) - 14);
    // Scale 3.0 adds nothing over 1.4: both sides are 206.
    EXPECT_DOUBLE_EQ(getWidgetHeight(2, 3.0), getWidgetHeight(2, 1.4));
    EXPECT_DOUBLE_EQ(getWidgetHeight(1, 0.8), 72);
    EXPECT_EQ(getWidgetHeight(-1), 0);
}

} // namespace
} // namespace app
