#include "kit/segmented_layout.h"
#include "kit/spring.h"

#include <gtest/gtest.h>

#include <cmath>

namespace app::kit {
namespace {

namespace sg = segmented;

TEST(Spring, ThumbSpringIsTheCriticallyDampedClosedForm) {
    // c² ≈ 4mk: the spring behaves as x(t) = 1 − (1 + ωt)·e^(−ωt) with ω = √(k/m).
    const SpringSimulation& spring = thumbSpringSimulation();
    const double omega = std::sqrt(kThumbSpring.stiffness / kThumbSpring.mass);
    double previous = 0;
    for (int ms = 0; ms <= 1000; ms += 5) {
        const double t = ms / 1000.0;
        const double closed = 1 - (1 + omega * t) * std::exp(-omega * t);
        EXPECT_NEAR(spring.x(t), closed, 1e-4) << ms;
        // It never overshoots and never turns back.
        EXPECT_LE(spring.x(t), 1.0) << ms;
        EXPECT_GE(spring.x(t), previous) << ms;
        previous = spring.x(t);
    }
    EXPECT_DOUBLE_EQ(spring.x(0), 0);
    // At rest within a millisecond of the closed form's own settling time.
    int closedSettle = 0;
    const auto closedDone = [&](double t) {
        return (1 + omega * t) * std::exp(-omega * t) < SpringTolerance{}.distance &&
               omega * omega * t * std::exp(-omega * t) < SpringTolerance{}.distance;
    };
    while (!closedDone(closedSettle / 1000.0)) {
        ++closedSettle;
    }
    EXPECT_NEAR(spring.settleMillis(), closedSettle, 1);
    EXPECT_GT(spring.settleMillis(), 412);
    EXPECT_LT(spring.settleMillis(), 700);
    EXPECT_TRUE(spring.isDone(spring.settleMillis() / 1000.0));
    EXPECT_FALSE(spring.isDone((spring.settleMillis() - 1) / 1000.0));
}

TEST(Spring, VelocityIsTheDerivativeOfEveryKind) {
    // Critically damped, overdamped and underdamped springs, with a start velocity.
    const SpringDescription springs[] = {{1, 100, 20}, {1, 100, 30}, {1, 100, 4}};
    for (const SpringDescription& d : springs) {
        const SpringSimulation s(d, 2, -1, 3);
        EXPECT_NEAR(s.x(0), 2, 1e-12);
        EXPECT_NEAR(s.dx(0), 3, 1e-9);
        for (double t = 0.01; t < 2; t += 0.07) {
            const double h = 1e-6;
            EXPECT_NEAR(s.dx(t), (s.x(t + h) - s.x(t - h)) / (2 * h), 1e-4)
                << d.damping << " " << t;
            // x'' = −(k·(x − end) + c·x') / m holds.
            const double accel = (s.dx(t + h) - s.dx(t - h)) / (2 * h);
            EXPECT_NEAR(accel, -(d.stiffness * (s.x(t) + 1) + d.damping * s.dx(t)) / d.mass, 1e-2);
        }
        EXPECT_TRUE(s.isDone(s.settleMillis() / 1000.0));
    }
    // The underdamped one overshoots its end.
    const SpringSimulation bouncy({1, 100, 4}, 0, 1, 0);
    double highest = 0;
    for (double t = 0; t < 1; t += 0.01) {
        highest = std::max(highest, bouncy.x(t));
    }
    EXPECT_GT(highest, 1.3);
}

TEST(SegmentedLayout, SegmentWidthsAreEqualAndBounded) {
    // Labels needing 40, 60 and 50: at least 60 + 20 each.
    const std::vector<double> labels{40, 60, 50};
    const double loose = sg::segmentWidth(0, 400, labels);
    EXPECT_DOUBLE_EQ(loose, 80);
    EXPECT_DOUBLE_EQ(3 * loose + sg::totalSeparatorWidth(3), 242);
    EXPECT_DOUBLE_EQ(sg::naturalRowWidth(labels), 242);
    EXPECT_DOUBLE_EQ(sg::segmentWidth(300, 300, labels), (300.0 - 2) / 3);
    // Too little room: narrower than the widest label with its padding.
    EXPECT_DOUBLE_EQ(sg::segmentWidth(0, 200, labels), (200.0 - 2) / 3);
    EXPECT_DOUBLE_EQ(sg::segmentWidth(0, 200, {}), 0);
}

TEST(SegmentedLayout, HeightIsAtLeast28) {
    EXPECT_DOUBLE_EQ(sg::rowHeight({17, 18}), 28);
    EXPECT_DOUBLE_EQ(sg::rowHeight({17, 31.5}), 31.5);
    EXPECT_DOUBLE_EQ(sg::rowHeight({}), 28);
}

TEST(SegmentedLayout, ClosestSegment) {
    // Three segments 80 wide with separators: [0, 80], 1, [81, 161], 1, [162, 242].
    const struct {
        double x;
        int index;
    } cases[] = {{-30, 0}, {0, 0},     {80, 0},  {80.5, 1}, {81, 1},
                 {161, 1}, {161.5, 2}, {242, 2}, {500, 2}};
    for (const auto& c : cases) {
        EXPECT_EQ(sg::closestSegmentIndex(c.x, 3, 80), c.index) << c.x;
    }
}

TEST(SegmentedLayout, ThumbPlacementAndScale) {
    // The thumb stands one past its segment on either side.
    EXPECT_EQ(sg::thumbTarget(1, 80, 28), QRectF(QPointF(80, 0), QPointF(162, 28)));
    // Kept within the row: −1 to the row's width + 1, as high as the row.
    EXPECT_EQ(sg::moveThumbRectInBound(QRectF(QPointF(-10, 3), QPointF(70, 20)), 242, 28),
              QRectF(QPointF(-1, 0), QPointF(70, 28)));
    EXPECT_EQ(sg::moveThumbRectInBound(QRectF(QPointF(200, 0), QPointF(260, 28)), 242, 28),
              QRectF(QPointF(200, 0), QPointF(243, 28)));

    const QRectF rect(QPointF(0, 0), QSizeF(100, 28));
    // The first keeps its left edge, the last its right edge, the middle its centre.
    const QRectF first = sg::scaleThumbRect(rect, 0.95, 0, 3);
    EXPECT_DOUBLE_EQ(first.left(), 0);
    EXPECT_DOUBLE_EQ(first.width(), 95);
    EXPECT_DOUBLE_EQ(first.center().y(), 14);
    EXPECT_DOUBLE_EQ(first.height(), 28 * 0.95);
    const QRectF last = sg::scaleThumbRect(rect, 0.95, 2, 3);
    EXPECT_DOUBLE_EQ(last.right(), 100);
    const QRectF middle = sg::scaleThumbRect(rect, 0.95, 1, 3);
    EXPECT_DOUBLE_EQ(middle.center().x(), 50);
    EXPECT_EQ(sg::scaleThumbRect(rect, 1.0, 1, 3), rect);
}

TEST(SegmentedLayout, DraggedTooFarIsFiftyOutsideTheControl) {
    const QSizeF size(242, 28);
    // Half the control is 121 × 14; the distance outside is measured from its edges.
    EXPECT_FALSE(sg::hasDraggedTooFar({0, 0}, size));
    EXPECT_FALSE(sg::hasDraggedTooFar({171, 0}, size));
    EXPECT_TRUE(sg::hasDraggedTooFar({171.1, 0}, size));
    EXPECT_FALSE(sg::hasDraggedTooFar({0, -64}, size));
    EXPECT_TRUE(sg::hasDraggedTooFar({0, -64.1}, size));
    // Diagonally: 30 and 40 outside make exactly 50.
    EXPECT_FALSE(sg::hasDraggedTooFar({151, 54}, size));
    EXPECT_TRUE(sg::hasDraggedTooFar({151.1, 54}, size));
}

} // namespace
} // namespace app::kit
