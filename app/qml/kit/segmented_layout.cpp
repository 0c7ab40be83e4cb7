/*
 * Computes the geometry of a row of equal segments from plain numbers, with no state kept between
 * calls. Natural sizes give one shared segment width, from which segmentLeft derives the positions
 * that hit testing and the thumb's target both use. The thumb's rectangles can then be clamped to
 * the row, scaled and interpolated.
 */
#include "kit/segmented_layout.h"

#include <algorithm>
#include <cmath>

namespace app::kit::segmented {

double totalSeparatorWidth(int segments) {
    return std::max(0, segments - 1) * kSeparatorWidth;
}

double segmentWidth(double minWidth, double maxWidth, const std::vector<double>& naturalWidths) {
    const int n = int(naturalWidths.size());
    if (n == 0) {
        return 0;
    }
    const double separators = totalSeparatorWidth(n);
    // Separators are taken off before sharing, so the whole row meets its constraint exactly. With
    // widths 30, 50 and 40, minimum 200 and maximum 180, the share is 66, the widest label raises
    // it to 70, and the maximum cuts it to 59.33: the maximum wins even over the labels.
    double width = (minWidth - separators) / n;
    for (const double natural : naturalWidths) {
        width = std::max(width, natural + kSegmentPadding);
    }
    return std::min(width, (maxWidth - separators) / n);
}

double rowHeight(const std::vector<double>& naturalHeights) {
    double height = kMinHeight;
    for (const double h : naturalHeights) {
        height = std::max(height, h);
    }
    return height;
}

double naturalRowWidth(const std::vector<double>& naturalWidths) {
    double widest = 0;
    for (const double w : naturalWidths) {
        widest = std::max(widest, w);
    }
    const int n = int(naturalWidths.size());
    return (widest + kSegmentPadding) * n + totalSeparatorWidth(n);
}

double segmentLeft(int index, double segmentWidth) {
    return index * (segmentWidth + kSeparatorWidth);
}

int closestSegmentIndex(double x, int segments, double segmentWidth) {
    for (int i = 0; i < segments; ++i) {
        if (segmentLeft(i, segmentWidth) + segmentWidth >= x) {
            return i;
        }
    }
    return std::max(0, segments - 1);
}

QRectF thumbTarget(int index, double segmentWidth, double height) {
    const double left = segmentLeft(index, segmentWidth);
    return QRectF(QPointF(left - kThumbMargin, 0),
                  QPointF(left + segmentWidth + kThumbMargin, height));
}

QRectF moveThumbRectInBound(const QRectF& rect, double rowWidth, double height) {
    // Each edge is clamped by itself, so a thumb pushed past an end gets narrower instead of
    // shifting back.
    const double left = std::max(rect.left(), -kThumbMargin);
    const double right = std::min(rect.right(), rowWidth + kThumbMargin);
    return QRectF(QPointF(left, 0), QPointF(right, height));
}

QRectF scaleThumbRect(const QRectF& rect, double scale, int index, int segments) {
    const double w = rect.width();
    const double h = rect.height();
    QPointF centre = rect.center();
    // Half the width lost to scaling: moving the centre by it holds one edge still. At width 100
    // and scale 0.95 the shift is 2.5. A lone segment counts as the first.
    const double shift = (w - scale * w) / 2;
    if (index == 0) {
        centre.rx() -= shift;
    } else if (index == segments - 1) {
        centre.rx() += shift;
    }
    const QSizeF size(scale * w, scale * h);
    return QRectF(centre - QPointF(size.width() / 2, size.height() / 2), size);
}

bool hasDraggedTooFar(QPointF offset, QSizeF size) {
    // Zero while the pointer is within the control's extent on this axis. For size 200 by 28,
    // offset (130, 54) gives 30 and 40, a distance of exactly 50, which is not yet too far.
    const double dx = std::max(0.0, std::abs(offset.x()) - size.width() / 2);
    const double dy = std::max(0.0, std::abs(offset.y()) - size.height() / 2);
    return dx * dx + dy * dy > kTooFarDistance * kTooFarDistance;
}

QRectF lerpRect(const QRectF& from, const QRectF& to, double t) {
    const auto lerp = [t](double a, double b) { return a + (b - a) * t; };
    return QRectF(QPointF(lerp(from.left(), to.left()), lerp(from.top(), to.top())),
                  QPointF(lerp(from.right(), to.right()), lerp(from.bottom(), to.bottom())));
}

} // namespace app::kit::segmented
