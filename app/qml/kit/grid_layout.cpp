/*
 * Computes tile places without touching any item. For each column it keeps the top at which the
 * next tile may start; tiles are taken in order, each put at the highest place where enough
 * neighbouring columns are free, and the columns it covers are then moved down below it. A later
 * tile can therefore sit higher than an earlier one.
 */
#include "kit/grid_layout.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace app::kit {

// span must lie between 1 and the number of columns, as layoutGrid() ensures. With tops 100, 0, 50
// and span 2, top 0 fits only one column, so the result is column 1 at 50.
GridOrigin gridOrigin(const std::vector<double>& nextFreeTops, int span) {
    const int columns = int(nextFreeTops.size());
    GridOrigin best{0, std::numeric_limits<double>::infinity()};
    for (const double candidate : nextFreeTops) {
        // Only a top lower than the best by a whole tolerance is worth a scan; of nearly equal
        // candidates the first one met wins.
        if (candidate > best.mainAxisOffset ||
            std::abs(candidate - best.mainAxisOffset) < kGridTolerance) {
            continue;
        }
        int start = 0;
        int length = 0;
        // Gives up once the columns left cannot complete the run; the leftmost run that fits wins.
        for (int j = 0; j < columns && length < span && columns - j >= span - length; ++j) {
            const double top = nextFreeTops[size_t(j)];
            if (top < candidate || std::abs(top - candidate) < kGridTolerance) {
                if (++length == span) {
                    best = {start, candidate};
                }
            } else {
                length = 0;
                start = j + 1;
            }
        }
    }
    return best;
}

GridLayout layoutGrid(double width, int crossAxisCount, double mainAxisSpacing,
                      double crossAxisSpacing, const std::vector<GridTile>& tiles,
                      const std::function<double(size_t, double)>& fitHeight) {
    const int columns = std::max(1, crossAxisCount);
    // A pitch is a column plus its gap: width 390 with gaps of 10 and 4 columns gives 100, so one
    // column is 90 wide and two are 190.
    const double pitch = (width + crossAxisSpacing) / columns;
    std::vector<double> nextFreeTops(size_t(columns), 0.0);
    GridLayout layout;
    layout.tiles.reserve(tiles.size());
    for (size_t i = 0; i < tiles.size(); ++i) {
        const int span = std::clamp(tiles[i].crossAxisCellCount, 1, columns);
        const double tileWidth = span * pitch - crossAxisSpacing;
        const double tileHeight = tiles[i].mainAxisCellCount > 0
                                      ? tiles[i].mainAxisCellCount * pitch - mainAxisSpacing
                                      : fitHeight(i, tileWidth);
        const GridOrigin origin = gridOrigin(nextFreeTops, span);
        layout.tiles.push_back(
            {origin.crossAxisIndex * pitch, origin.mainAxisOffset, tileWidth, tileHeight});
        // The gap is included here, so the content height takes the last one off again.
        const double nextTop = origin.mainAxisOffset + tileHeight + mainAxisSpacing;
        std::fill_n(nextFreeTops.begin() + origin.crossAxisIndex, span, nextTop);
    }
    layout.contentHeight =
        *std::max_element(nextFreeTops.begin(), nextFreeTops.end()) - mainAxisSpacing;
    return layout;
}

} // namespace app::kit
