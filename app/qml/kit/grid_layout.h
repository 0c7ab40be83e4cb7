#pragma once

// The cell grid's arithmetic: n equal columns, tiles spanning adjacent columns, each placed at
// the free place nearest the top (the leftmost of equal ones), so tiles of mixed sizes pack like
// a masonry wall. The Grid item runs it; tests run it without a window.

#include <functional>
#include <vector>

namespace app::kit {

// Tops that differ by less than this count as equal, so that rounding does not push tiles down.
inline constexpr double kGridTolerance = 1.0000000001;

struct GridOrigin {
    int crossAxisIndex = 0;
    double mainAxisOffset = 0;

    bool operator==(const GridOrigin&) const = default;
};

// The place of a tile of `span` columns, given each column's next free top: the smallest top at
// which span adjacent columns are free, at the leftmost such run. span is between 1 and the
// number of columns.
GridOrigin gridOrigin(const std::vector<double>& nextFreeTops, int span);

struct GridTile {
    int crossAxisCellCount = 1;
    // Rows of the column pitch; 0 or less: a fit tile, as tall as its content at the tile's width.
    int mainAxisCellCount = 0;
};

struct GridPlacement {
    double x = 0;
    double y = 0;
    double width = 0;
    double height = 0;

    bool operator==(const GridPlacement&) const = default;
};

struct GridLayout {
    std::vector<GridPlacement> tiles;
    // The height the tiles need: the lowest tile's bottom; -mainAxisSpacing when there is none.
    double contentHeight = 0;
};

// Lays the tiles out on `crossAxisCount` columns across `width`. A column count or span below 1
// counts as 1; a span above the column count as the column count. fitHeight(index, width) gives
// a fit tile's height at its width.
GridLayout layoutGrid(double width, int crossAxisCount, double mainAxisSpacing,
                      double crossAxisSpacing, const std::vector<GridTile>& tiles,
                      const std::function<double(size_t index, double width)>& fitHeight);

} // namespace app::kit
