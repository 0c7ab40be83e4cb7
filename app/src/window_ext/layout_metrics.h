#pragma once

namespace app {

// Layout numbers shared by several screens, in logical pixels before the UI kit's adaptive
// scaling. The UI kit builds its blur, insets and paddings from them.
inline constexpr double kHeaderHeight = 40;
inline constexpr double kCommonFilterSigma = 5;  // Gaussian blur deviation, edge mode clamp
inline constexpr double kBaseInfoEdgeInset = 16; // on every side, scaled down only
struct Padding {
    double left;
    double top;
    double right;
    double bottom;
};
inline constexpr Padding kListHeaderPadding{16, 24, 8, 8}; // scaled down only

// The height of a dashboard tile spanning cells rows at a text scale factor (kept within
// 0.8-1.4): cells * (80 ap + 14 mAp) - 14 mAp, never negative.
double getWidgetHeight(int cells, double textScaleFactor = 1.0);

} // namespace app
