/*
 * Pins the numbers behind the subscription usage line, the snack bar's rectangle, the named easing
 * curves and the dismissal and enter animations. Each is computed from plain inputs, so the tests
 * sample it directly, with no window or running clock. The snack bar's breakpoint and the
 * dismissal phases are sampled at the boundary and just beside it.
 */
#include "kit/format.h"
#include "kit/motion.h"

#include <gtest/gtest.h>

namespace app::kit {
namespace {

// 64 bits wide, because 100 × 2^30 does not fit in 32.
constexpr int64_t kGiB = int64_t(1) << 30;

TEST(SubscriptionUsage, TextBarAndWhenNothingShows) {
    const QTimeZone utc = QTimeZone::utc();
    // 2025-03-01 12:00 UTC.
    const SubscriptionInfo info{kGiB / 2, kGiB, 100 * kGiB, 1740830400};
    // The first two fields are summed: 0.5 + 1 = 1.5 of 100 GiB gives 0.015. The date depends on
    // the time zone, so UTC is passed in.
    const SubscriptionUsage usage =
        subscriptionUsage(info, QStringLiteral("Long term effective"), utc);
    EXPECT_TRUE(usage.shown);
    EXPECT_EQ(usage.text, QStringLiteral("1.5GB / 100GB · 2025-03-01"));
    EXPECT_DOUBLE_EQ(usage.progress, 0.015);

    EXPECT_FALSE(subscriptionUsage(std::nullopt, {}, utc).shown);
    EXPECT_FALSE(subscriptionUsage(SubscriptionInfo{1, 1, 0, 0}, {}, utc).shown);
    // 2 of 1 GiB used: the bar stops at full while the text keeps the real sum. An expiry of 0
    // shows the passed text instead of a date.
    const SubscriptionUsage over = subscriptionUsage(SubscriptionInfo{kGiB, kGiB, kGiB, 0},
                                                     QStringLiteral("Long term effective"), utc);
    EXPECT_DOUBLE_EQ(over.progress, 1.0);
    EXPECT_EQ(over.text, QStringLiteral("2GB / 1GB · Long term effective"));
}

TEST(SnackBarGeometry, NarrowViewsSpanTheView) {
    // At 600 the bar is 300 wide; at 599 it takes the view less 16 on each side, 567.
    const QRectF wide = snackBarGeometry(600, 800, 48);
    EXPECT_EQ(wide, QRectF(16, 800 - 16 - 48, 300, 48));
    const QRectF narrow = snackBarGeometry(599, 800, 48);
    EXPECT_EQ(narrow, QRectF(16, 800 - 16 - 48, 599 - 32, 48));
}

TEST(KitCurves, NamedCurvesAndTheirEnds) {
    for (Curve c : {Curve::easeIn, Curve::easeOut, Curve::easeInOut, Curve::easeInBack,
                    Curve::easeOutBack, Curve::standard, Curve::decelerate, Curve::accelerate}) {
        EXPECT_DOUBLE_EQ(curve(c).transform(0), 0);
        EXPECT_DOUBLE_EQ(curve(c).transform(1), 1);
    }
    EXPECT_NEAR(curve(Curve::easeInOut).transform(0.5), 0.5, 1e-6);
    // The back curves overshoot.
    EXPECT_LT(curve(Curve::easeInBack).transform(0.2), 0);
    EXPECT_GT(curve(Curve::easeOutBack).transform(0.8), 1);
    EXPECT_EQ(Curves::bezier(Curve::standard), (QList<qreal>{0.4, 0, 0.2, 1, 1, 1}));
    const QList<qreal> flipped = Curves::flipped(Curves::bezier(Curve::easeIn));
    const QList<qreal> easeOut = Curves::bezier(Curve::easeOut);
    // The loop indexes both lists with one counter, so a size mismatch has to stop the test here.
    ASSERT_EQ(flipped.size(), easeOut.size());
    for (qsizetype i = 0; i < flipped.size(); ++i) {
        EXPECT_NEAR(flipped[i], easeOut[i], 1e-12) << i;
    }
}

TEST(DismissalTimings, NormalSlidesThenCollapsesAndResizeFadesFirst) {
    const DismissFrame start = dismissFrame(DismissEffect::normal, 0);
    EXPECT_EQ(start.slide, 0);
    EXPECT_EQ(start.size, 1);
    const DismissFrame at120 = dismissFrame(DismissEffect::normal, 120);
    EXPECT_NEAR(at120.slide, 0.37, 0.02);
    EXPECT_DOUBLE_EQ(at120.size, 1.0);
    // The collapse waits until 120 of 400 (30 %): size is still 1 there and below 1 at 124.
    EXPECT_LT(dismissFrame(DismissEffect::normal, 124).size, 1.0);
    const DismissFrame end = dismissFrame(DismissEffect::normal, 400);
    EXPECT_DOUBLE_EQ(end.slide, 1);
    EXPECT_DOUBLE_EQ(end.size, 0);

    EXPECT_DOUBLE_EQ(dismissFrame(DismissEffect::resize, 80).size, 1.0);
    EXPECT_LT(dismissFrame(DismissEffect::resize, 84).size, 1.0);
    // The fade ends at 240 (60 %), but the collapse has been under way since 80 (20 %), so the two
    // overlap.
    EXPECT_DOUBLE_EQ(dismissFrame(DismissEffect::resize, 240).opacity, 0);
    EXPECT_GT(dismissFrame(DismissEffect::resize, 236).opacity, 0);
    EXPECT_DOUBLE_EQ(dismissFrame(DismissEffect::resize, 400).size, 0);
    EXPECT_DOUBLE_EQ(dismissFrame(DismissEffect::resize, 200).slide, 0);
}

TEST(EnterAnimation, FadesInOverTheFirstThirtyPercent) {
    EXPECT_DOUBLE_EQ(Curves::enterOpacity(0), 0);
    // Half of the 0.3 window gives half the opacity.
    EXPECT_DOUBLE_EQ(Curves::enterOpacity(0.15), 0.5);
    EXPECT_DOUBLE_EQ(Curves::enterOpacity(0.3), 1);
    EXPECT_DOUBLE_EQ(Curves::enterScale(0), 0.7);
    EXPECT_DOUBLE_EQ(Curves::enterScale(1), 1);
}

} // namespace
} // namespace app::kit
