#pragma once

// The segmented control's geometry: equal segments with 1-wide separators between them, the
// thumb's rectangle and scale, which segment a position belongs to, and when a finger has gone
// too far from the control. The tab bar item runs it; tests run it without a window.

#include <QPointF>
#include <QRectF>
#include <QSizeF>

#include <cstdint>
#include <vector>

namespace app::kit::segmented {

inline constexpr double kMinHeight = 28;
// Added to a segment's own width.
inline constexpr double kSegmentPadding = 20;
inline constexpr double kSeparatorWidth = 1;
// The thumb reaches this far past its segment on the left and the right.
inline constexpr double kThumbMargin = 1;
inline constexpr double kThumbRadius = 8;
inline constexpr double kClipRadius = 9;
inline constexpr double kRimGrowth = 0.5;
inline constexpr uint32_t kRimColor = 0x0A000000;
inline constexpr double kPressedScale = 0.95;
// Beyond this distance outside the control a press is let go.
inline constexpr double kTooFarDistance = 50;
// Label text: 13 px, weight 600 when highlighted and 500 otherwise.
inline constexpr double kLabelPixelSize = 13;
inline constexpr int kLabelWeight = 500;
inline constexpr int kHighlightedLabelWeight = 600;

double totalSeparatorWidth(int segments);

// The one width of every segment under width constraints from minWidth to maxWidth, given each
// segment's natural width: at least an equal share of the minimum, at least the widest natural
// width plus the padding, at most an equal share of the maximum.
double segmentWidth(double minWidth, double maxWidth, const std::vector<double>& naturalWidths);

// The row's height: the tallest segment, at least 28.
double rowHeight(const std::vector<double>& naturalHeights);

// The natural width of the whole row: segments at their widest natural width plus padding.
double naturalRowWidth(const std::vector<double>& naturalWidths);

// The left edge of segment `index` (in drawing order, left to right).
double segmentLeft(int index, double segmentWidth);

// The segment (in drawing order) under x: the first whose right edge is at or right of x; a
// position inside a separator belongs to the segment after it; left of the row gives 0, right
// of it the last.
int closestSegmentIndex(double x, int segments, double segmentWidth);

// The thumb's place under a segment: its rectangle widened by the margin on both sides.
QRectF thumbTarget(int index, double segmentWidth, double height);

// A rectangle kept within the row: no further left than the first segment's left minus the
// margin, no further right than the last one's right plus it, and as high as the row.
QRectF moveThumbRectInBound(const QRectF& rect, double rowWidth, double height);

// The thumb scaled by k: the first segment's thumb keeps its left edge, the last one's its right
// edge, the others shrink towards their centre; all shrink evenly in height.
QRectF scaleThumbRect(const QRectF& rect, double scale, int index, int segments);

// Whether a pointer at `offset` from the control's centre is more than 50 outside a control of
// `size`.
bool hasDraggedTooFar(QPointF offsetFromCentre, QSizeF size);

// Rect.lerp: each edge moved by t of the way.
QRectF lerpRect(const QRectF& from, const QRectF& to, double t);

} // namespace app::kit::segmented
