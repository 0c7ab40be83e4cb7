/*
 * Checks the geometry and text rules behind the kit's pictures without painting: SVG recolouring,
 * star outlines, the choice of an icon from its text, and line and donut charts. The chart tests
 * follow the data: points are normalised and then turned into path text, and donut values become
 * arcs with a radius. Interpolation yields points or values, not shapes, so it is tested apart
 * from them. The tests share no state.
 */
#include "kit/charts.h"
#include "kit/illustration.h"
#include "kit/star.h"
#include "kit/target_icon.h"
#include "theme/dynamic_scheme.h"

#include <QFile>
#include <gtest/gtest.h>

#include <cmath>
#include <numbers>

namespace app::kit {
namespace {

ColorScheme schemeWith(uint32_t secondaryContainer, uint32_t primary) {
    ColorScheme c = generateColorScheme(0xFF16A34A, SchemeVariant::content, Brightness::light);
    c.secondaryContainer = secondaryContainer;
    c.primary = primary;
    c.surface = 0xFF112233;
    c.outlineVariant = 0xFFAABBCC;
    return c;
}

// The four literals stand for secondaryContainer, primary, surface and outlineVariant, in that
// order. Colours go in as lower-case #rrggbb with the alpha dropped: 0xFFAABBCC becomes #aabbcc.
// The last #e8def8 stays, as the match is case-sensitive.
TEST(Recolouring, ReplacesTheFourUpperCaseLiteralsInOrder) {
    const ColorScheme c = schemeWith(0xFF010203, 0xFF040506);
    EXPECT_EQ(recolorSvg(QStringLiteral("#E8DEF8 #6750A4 #FDF7FF #C4C7C5 #e8def8"), c),
              QStringLiteral("#010203 #040506 #112233 #aabbcc #e8def8"));
    // secondaryContainer equal to the primary literal's colour: its inserted lower-case digits
    // are not taken for the primary literal afterwards.
    const ColorScheme same = schemeWith(0xFF6750A4, 0xFF040506);
    EXPECT_EQ(recolorSvg(QStringLiteral("#E8DEF8 #6750A4"), same),
              QStringLiteral("#6750a4 #040506"));
}

TEST(Recolouring, EveryIllustrationIsThereAndUsesTheLiterals) {
    for (EmptyKind kind : {EmptyKind::log, EmptyKind::proxy, EmptyKind::data, EmptyKind::profile,
                           EmptyKind::script, EmptyKind::rule, EmptyKind::connection}) {
        const IllustrationSpec& spec = illustrationSpec(kind);
        QFile file(QString::fromLatin1(spec.asset));
        ASSERT_TRUE(file.open(QIODevice::ReadOnly)) << spec.asset;
        const QString svg = QString::fromUtf8(file.readAll());
        EXPECT_TRUE(svg.contains(QStringLiteral("#6750A4"))) << spec.asset;
        EXPECT_TRUE(svg.contains(QStringLiteral("#C4C7C5"))) << spec.asset;
        EXPECT_FALSE(
            recolorSvg(svg, schemeWith(0xFF010203, 0xFF040506)).contains(QStringLiteral("#6750A4")))
            << spec.asset;
    }
    EXPECT_TRUE(illustrationSpec(EmptyKind::log).primaryContainer);
    EXPECT_FALSE(illustrationSpec(EmptyKind::rule).primaryContainer);
    EXPECT_DOUBLE_EQ(illustrationSpec(EmptyKind::connection).star.rotation, std::numbers::pi / 4);
}

TEST(StarPath, FitsItsBoxAndChangesSmoothlyWithFractionalPoints) {
    const QRectF box(0, 0, 200, 200);
    for (double points : {3.0, 5.0, 12.0, 3.5, 8.25}) {
        const QPainterPath path = starPath(box, {points, 0.6, 0.5, 0.2, 0, 0.5});
        // The 0.01 margin absorbs floating-point error. The height check after it keeps a shrunken
        // outline from passing by merely lying inside the box.
        EXPECT_TRUE(box.adjusted(-0.01, -0.01, 0.01, 0.01).contains(path.boundingRect())) << points;
        EXPECT_GT(path.boundingRect().height(), 150) << points;
    }
    // Just above a whole count the partial point is nearly flat: the outline hardly differs.
    const QPainterPath four = starPath(box, {4, 0.5, 0, 0, 0, 0});
    const QPainterPath nearlyFour = starPath(box, {4.001, 0.5, 0, 0, 0, 0});
    EXPECT_LT(std::abs(four.boundingRect().width() - nearlyFour.boundingRect().width()), 1.0);
    // The first point is at the top, centred.
    EXPECT_NEAR(starPath(box, {5, 0.4, 0, 0, 0, 0}).boundingRect().top(), 0, 0.01);
}

TEST(TargetIconChoice, EmptyDataAndAddresses) {
    const QString png = QStringLiteral("iVBORw0KGgo=");
    struct Case {
        const char* name;
        QString text;
        TargetIconChoice::Kind kind;
    };
    const Case cases[] = {
        {"empty", QString(), TargetIconChoice::fallback},
        {"inline data", QStringLiteral("data:image/png;base64,") + png, TargetIconChoice::bytes},
        {"nothing after base64,", QStringLiteral("data:image/png;base64,"),
         TargetIconChoice::fallback},
        {"not base64", QStringLiteral("data:image/png;base64,@@@"), TargetIconChoice::fallback},
        {"https address", QStringLiteral("https://example.test/icon.svg"),
         TargetIconChoice::address},
        {"http address", QStringLiteral("http://127.0.0.1:1/a.png"), TargetIconChoice::address},
        {"file address", QStringLiteral("file:///etc/passwd"), TargetIconChoice::fallback},
        {"relative text", QStringLiteral("icon.png"), TargetIconChoice::fallback},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(chooseTargetIcon(c.text).kind, c.kind) << c.name;
    }
    // The "base64," marker is enough: the text before it need not be a data address.
    EXPECT_EQ(chooseTargetIcon(QStringLiteral("x base64,") + png).data,
              QByteArray::fromBase64(png.toLatin1()));
    // Data over 1 MiB counts as none.
    const QByteArray big(kMaxInlineIconBytes + 1, 'a');
    EXPECT_EQ(
        chooseTargetIcon(QStringLiteral("data:;base64,") + QString::fromLatin1(big.toBase64()))
            .kind,
        TargetIconChoice::fallback);
    // The limit is inclusive and applies to the decoded bytes: the base64 text here is a third
    // longer than the limit and is still accepted.
    const QByteArray limit(kMaxInlineIconBytes, 'a');
    EXPECT_EQ(
        chooseTargetIcon(QStringLiteral("data:;base64,") + QString::fromLatin1(limit.toBase64()))
            .kind,
        TargetIconChoice::bytes);
}

// The call's parentheses keep the commas of a braced list from splitting the arguments of the
// EXPECT macros.
std::vector<QPointF> pts(std::initializer_list<QPointF> list) {
    return list;
}

TEST(LineChartGeometry, NormalisesAndDrawsInTheTopSeventyPercent) {
    EXPECT_TRUE(normalizePoints(pts({{1, 1}})).empty());
    // The smallest y normalises to 0 and the largest to 1, and y is then drawn at (1 - y) × 70: 1
    // lands at 70 and 2 at 0. In the three-point line below, the middle point at 100 is the
    // control of a curve ending half way to the last, at 150, and a straight piece covers the
    // rest.
    EXPECT_EQ(linePath(normalizePoints(pts({{0, 1}, {1, 2}})), 100, 100),
              QStringLiteral("M 0.000 70.000 L 100.000 0.000"));
    // Equal y values: a flat line at 70 % of the height; equal x values: at the left edge.
    EXPECT_EQ(linePath(normalizePoints(pts({{0, 5}, {1, 5}, {2, 5}})), 200, 100),
              QStringLiteral("M 0.000 70.000 Q 100.000 70.000 150.000 70.000 L 200.000 70.000"));
    for (const QPointF& p : normalizePoints(pts({{3, 1}, {3, 2}}))) {
        EXPECT_EQ(p.x(), 0);
    }
    EXPECT_TRUE(areaPath(normalizePoints(pts({{0, 1}, {1, 2}})), 100, 100)
                    .endsWith(QStringLiteral("L 100.000 104.000 L 0 104.000 Z")));
    // More points than before: the common ones move, the new one stands at its place.
    const std::vector<QPointF> shown =
        interpolatePoints(pts({{0, 0}, {1, 1}}), pts({{0, 1}, {0.5, 0}, {1, 1}}), 0.5);
    // Points pair by index, not by x: the second goes from (1, 1) to (0.5, 0) and is at (0.75,
    // 0.5) half way. The third has no partner and is already at (1, 1).
    EXPECT_EQ(shown, pts({{0, 0.5}, {0.75, 0.5}, {1, 1}}));
}

double sweepSum(const DonutGeometry& g) {
    double s = 0;
    for (const DonutArc& a : g.arcs) {
        s += a.sweep;
    }
    return s;
}

TEST(DonutChartGeometry, ArcsGapsAndTheLogarithmicTransition) {
    // Values 0 and 0 are stored as 1 and 1: two equal halves separated by two gaps.
    const DonutGeometry halves = donutGeometry({{1, Qt::red}, {1, Qt::blue}}, 100, 100, 10);
    ASSERT_EQ(halves.arcs.size(), 2u);
    EXPECT_DOUBLE_EQ(halves.arcs[0].sweep, halves.arcs[1].sweep);
    // The centreline's diameter is 100 - 10 = 90. Twice asin(10 / 90) is the angle whose chord
    // there is one stroke width, and 1.2 times that is about 15.31 degrees. Two gaps leave 329.38
    // degrees, so each half sweeps about 164.69.
    const double gap = 2 * std::asin(10.0 / 90.0) * 1.2 * 180 / std::numbers::pi;
    EXPECT_NEAR(sweepSum(halves) + 2 * gap, 360, 1e-9);
    // The first arc starts half a gap after -90, which centres the gap between the last arc and
    // the first on -90.
    EXPECT_NEAR(halves.arcs[0].startAngle, gap / 2 - 90, 1e-9);
    EXPECT_NEAR(halves.arcs[1].startAngle, halves.arcs[0].startAngle + halves.arcs[0].sweep + gap,
                1e-9);
    EXPECT_DOUBLE_EQ(halves.radius, 45);

    // With a total of 0 there are no shares to divide the circle into, so the list of arcs is
    // empty.
    EXPECT_TRUE(donutGeometry({{0, Qt::red}}, 100, 100, 10).arcs.empty());
    EXPECT_TRUE(donutGeometry({}, 100, 100, 10).arcs.empty());
    // A box too small for the stroke draws nothing.
    EXPECT_TRUE(donutGeometry({{1, Qt::red}}, 15, 15, 10).arcs.empty());
    // An item without a sweep draws nothing but still counts for the gaps.
    const DonutGeometry skipped = donutGeometry({{0, Qt::red}, {1, Qt::blue}}, 100, 100, 10);
    ASSERT_EQ(skipped.arcs.size(), 1u);
    EXPECT_NEAR(skipped.arcs[0].sweep, 360 - 2 * gap, 1e-9);

    // From (9, 99) to (99, 9), stored +1: half way both are 10^1.5 on the log scale.
    const auto middle =
        interpolateDonut({{10, Qt::red}, {100, Qt::blue}}, {{100, Qt::red}, {10, Qt::blue}}, 0.5);
    ASSERT_EQ(middle.size(), 2u);
    // The logs of the stored 10 and 100 are 1 and 2, so both items meet at 1.5 and the result is
    // about 32.62; a linear mix would give 55.
    EXPECT_NEAR(middle[0].value, std::pow(10.0, 1.5) + 1, 1e-9);
    EXPECT_DOUBLE_EQ(middle[0].value, middle[1].value);
    // Different counts: the new list as it is.
    EXPECT_EQ(interpolateDonut({{1, Qt::red}}, {{5, Qt::red}, {6, Qt::red}}, 0.5).size(), 2u);
}

} // namespace
} // namespace app::kit
