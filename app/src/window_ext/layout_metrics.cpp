/*
 * Computes a tile's height so that only half of a text scale change reaches its rows: 1.4 gives
 * 1.2.
 */
#include "window_ext/layout_metrics.h"

#include <algorithm>

namespace app {

double getWidgetHeight(int cells, double textScaleFactor) {
    const double scale = std::clamp(textScaleFactor, 0.8, 1.4);
    const double adaptive = (scale - 1) * 0.5 + 1;
    const double ap = 80 * adaptive;
    const double mAp = 14 * std::min(1.0, adaptive);
    return std::max(0.0, cells * (ap + mAp) - mAp);
}

} // namespace app
