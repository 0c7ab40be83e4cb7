/*
 * Builds a star outline in unit coordinates around the origin, then maps it into a rectangle and
 * rounds its corners with quadratic curves. StarShape holds the parameters and colour, and
 * rebuilds the path from them on each paint. Its setters notify and ask for a repaint only when a
 * value really changes.
 */
#include "kit/star.h"

#include <QPainter>

#include <algorithm>
#include <cmath>
#include <numbers>
#include <vector>

namespace app::kit {

namespace {

struct Corner {
    QPointF at;
    double rounding;
};

} // namespace

QPainterPath starPath(const QRectF& rect, const StarSpec& spec) {
    const double n = std::max(2.0, std::isnan(spec.points) ? 2.0 : spec.points);
    const double inner = std::clamp(spec.innerRadiusRatio, 0.0, 1.0);
    const double whole = std::floor(n);
    const double fraction = n - whole;
    // A remainder too small to see adds no point. With 3.25 points there are 4 tips, the last of
    // width 0.25; at inner radius 0.6 it reaches 0.6 + 0.4 * 0.25 = 0.7.
    const int count = int(whole) + (fraction > 1e-9 ? 1 : 0);
    const double step = 2 * std::numbers::pi / n; // the angle of one full point

    // Angles grow clockwise on screen (y down); the first tip points up.
    std::vector<Corner> corners;
    // Half a step before straight up, so the first tip points up when rotation is 0.
    double valley = -std::numbers::pi / 2 + spec.rotation - step / 2;
    for (int i = 0; i < count; ++i) {
        const double width = i < int(whole) ? 1.0 : fraction;
        const double tipRadius = inner + (1 - inner) * width;
        corners.push_back(
            {{inner * std::cos(valley), inner * std::sin(valley)}, spec.valleyRounding});
        const double tip = valley + width * step / 2;
        corners.push_back(
            {{tipRadius * std::cos(tip), tipRadius * std::sin(tip)}, spec.pointRounding});
        // The widths add up to n, so the valleys go round exactly once and the outline closes,
        // even with a fractional last point.
        valley += width * step;
    }

    const double squash = std::clamp(spec.squash, 0.0, 1.0);
    // Squash 0 keeps the star round on the shorter side, and 1 stretches it to fill the rectangle.
    // In 200 by 100, squash 0.5 gives radii 75 and 50.
    const double side = std::min(rect.width(), rect.height()) / 2;
    const double sx = side + (rect.width() / 2 - side) * squash;
    const double sy = side + (rect.height() / 2 - side) * squash;
    const QPointF centre = rect.center();
    auto place = [&](QPointF p) {
        return QPointF(centre.x() + p.x() * sx, centre.y() + p.y() * sy);
    };

    const size_t k = corners.size();
    auto cut = [&](size_t i, size_t towards) {
        // At most half an edge is cut from either end, so neighbouring cuts can meet in the middle
        // but not cross. Rounding 0 leaves the corner sharp.
        const double r = std::clamp(corners[i].rounding, 0.0, 1.0) / 2;
        return corners[i].at + (corners[towards].at - corners[i].at) * r;
    };
    QPainterPath path;
    for (size_t i = 0; i < k; ++i) {
        // Adding k before subtracting 1 keeps the unsigned index from wrapping at the first
        // corner.
        const QPointF before = place(cut(i, (i + k - 1) % k));
        const QPointF after = place(cut(i, (i + 1) % k));
        if (i == 0) {
            path.moveTo(before);
        } else {
            path.lineTo(before);
        }
        path.quadTo(place(corners[i].at), after);
    }
    path.closeSubpath();
    return path;
}

StarShape::StarShape(QQuickItem* parent)
    : QQuickPaintedItem(parent) {
    setAntialiasing(true);
}

void StarShape::paint(QPainter* painter) {
    painter->setRenderHint(QPainter::Antialiasing);
    painter->fillPath(starPath(QRectF(0, 0, width(), height()), m_spec), m_color);
}

void StarShape::setColor(const QColor& color) {
    if (color == m_color) {
        return;
    }
    m_color = color;
    emit colorChanged();
    update();
}

void StarShape::set(double& field, double value) {
    if (field == value) {
        return;
    }
    field = value;
    emit shapeChanged();
    update();
}

} // namespace app::kit
