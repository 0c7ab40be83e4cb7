#pragma once

// The editable grid's arithmetic: where a dragged card lands when it hovers another, and the
// reflow that packs the measured cards in a new order, in pixels, the way the cell grid packs
// its tiles in columns. Tests run it without a window.

#include <QPointF>
#include <QSizeF>

#include <vector>

namespace app::kit {

// The order after the card dragged from position `target` (card `dragged`) hovers position
// `hovered`: the dragged card takes `hovered`, the cards in between shift one place towards the
// old position, all others stay.
std::vector<int> hoverOrder(const std::vector<int>& order, int dragged, int hovered, int target);

// The pack's skyline: points (x, top) sorted by x, each closing the segment that starts at the
// previous point's x (or 0).
using Contour = std::vector<QPointF>;

// The free place of a card `width` wide: the smallest top at which a run of segments that wide
// is free, at its leftmost start; tops that differ by less than the grid tolerance count as
// equal.
QPointF nextOffset(const Contour& contour, double width, double gridWidth);

// The top-left of each position's slot when the cards (sizes indexed by card) are packed in
// `order` into a grid of `gridSize`.
std::vector<QPointF> reflowSlots(const std::vector<int>& order, const std::vector<QSizeF>& sizes,
                                 QSizeF gridSize, double mainAxisSpacing, double crossAxisSpacing);

} // namespace app::kit
