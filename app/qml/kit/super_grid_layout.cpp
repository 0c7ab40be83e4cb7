/*
 * Works out card orders and slot positions as plain functions that keep no state. For a reflow,
 * each card in turn asks nextOffset for a free place against the skyline, and the skyline is then
 * raised where the card went, so a slot depends on the cards placed before it. hoverOrder only
 * rearranges card indices and takes no part in the packing.
 */
#include "kit/super_grid_layout.h"

#include "kit/grid_layout.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace app::kit {

// With order {0,1,2,3}, card 0 dragged from position 0 and hovering position 2, the result is
// {1,2,0,3}. A position outside the order returns it unchanged.
std::vector<int> hoverOrder(const std::vector<int>& order, int dragged, int hovered, int target) {
    std::vector<int> next = order;
    const int k = hovered;
    const int c = target;
    const int n = int(order.size());
    if (k < 0 || k >= n || c < 0 || c >= n) {
        return next;
    }
    for (int p = 0; p < n; ++p) {
        if (p == k) {
            next[size_t(p)] = dragged;
        } else if (k < c && p > k && p <= c) {
            // Reads from order, not next, whose neighbour may already be overwritten.
            next[size_t(p)] = order[size_t(p - 1)];
        } else if (c < k && p >= c && p < k) {
            next[size_t(p)] = order[size_t(p + 1)];
        }
    }
    return next;
}

// Tries each point's top as a height. For contour {(100,50),(300,0)}, a 150 wide card and a 300
// wide grid, top 50 gives (0,50), then top 0 starts behind the taller segment and gives (100,0),
// which wins. If nothing fits, y stays infinite and the caller must handle it.
QPointF nextOffset(const Contour& contour, double width, double gridWidth) {
    const double t = kGridTolerance;
    QPointF best(0, std::numeric_limits<double>::infinity());
    for (const QPointF& candidate : contour) {
        const double y = candidate.y();
        if (y > best.y() || std::abs(y - best.y()) < t) {
            continue;
        }
        double x0 = 0;
        double covered = 0;
        for (size_t j = 0; j < contour.size() && covered < width && !(x0 + width - gridWidth >= t);
             ++j) {
            const QPointF& point = contour[j];
            if (point.y() < y || std::abs(point.y() - y) < t) {
                covered = point.x() - x0;
                if (covered >= width || std::abs(covered - width) < t) {
                    best = QPointF(x0, y);
                    break;
                }
            } else {
                // A segment that stands lower on the grid than y breaks the run, so the search
                // restarts at its right end.
                x0 = point.x();
                covered = 0;
            }
        }
    }
    return best;
}

std::vector<QPointF> reflowSlots(const std::vector<int>& order, const std::vector<QSizeF>& sizes,
                                 QSizeF gridSize, double mainAxisSpacing, double crossAxisSpacing) {
    const double W = gridSize.width();
    const double H = gridSize.height();
    Contour contour{QPointF(W, 0)};
    std::vector<QPointF> places;
    places.reserve(order.size());
    for (const int card : order) {
        const QSizeF size =
            card >= 0 && size_t(card) < sizes.size() ? sizes[size_t(card)] : QSizeF();
        QPointF place = nextOffset(contour, size.width(), W);
        if (!std::isfinite(place.y())) {
            // Nothing as wide as the card: it goes under everything, at the left.
            double lowest = 0;
            for (const QPointF& point : contour) {
                lowest = std::max(lowest, point.y());
            }
            place = QPointF(0, lowest);
        }
        places.push_back(place);
        // The spacing is part of the covered area, so the next card starts a gap away. Clamping to
        // W keeps the last column from needing a trailing gap: 100 wide cards with spacing 10 in a
        // 300 wide grid end at 110 and 220.
        const double right = std::min(place.x() + size.width() + crossAxisSpacing, W);
        const double bottom = std::min(place.y() + size.height() + mainAxisSpacing, H);
        const auto firstAtLeast = [&contour](double x) {
            return size_t(std::find_if(contour.begin(), contour.end(),
                                       [x](const QPointF& p) { return p.x() >= x; }) -
                          contour.begin());
        };
        size_t a = firstAtLeast(place.x());
        size_t b = firstAtLeast(right);
        // The old segment now ends where the card starts, which leaves it zero wide for a card at
        // the left edge.
        if (a != b && a < contour.size() && contour[a].x() != place.x()) {
            contour[a].setX(place.x());
        }
        size_t inserted;
        if (b >= contour.size() || contour[b].x() != right) {
            contour.insert(contour.begin() + std::ptrdiff_t(b), QPointF(right, bottom));
            inserted = b;
        } else {
            contour[b] = QPointF(right, bottom);
            inserted = b;
        }
        // The points after a and before the new one are covered by the card.
        if (inserted > a + 1) {
            contour.erase(contour.begin() + std::ptrdiff_t(a + 1),
                          contour.begin() + std::ptrdiff_t(inserted));
        }
    }
    return places;
}

} // namespace app::kit
