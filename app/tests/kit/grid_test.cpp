#include "kit/grid.h"
#include "kit/grid_layout.h"

#include <gtest/gtest.h>

#include <memory>

namespace app::kit {
namespace {

struct OriginCase {
    const char* name;
    std::vector<double> tops;
    int span;
    GridOrigin expected;
};

class GridOriginTest : public ::testing::TestWithParam<OriginCase> {};

TEST_P(GridOriginTest, FindsTheHighestLeftmostFreeRun) {
    const OriginCase& c = GetParam();
    EXPECT_EQ(gridOrigin(c.tops, c.span), c.expected);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, GridOriginTest,
    ::testing::Values(
        // Column 1 blocks a run at 0, so the tile goes under it.
        OriginCase{"BlockedRunGoesDown", {0, 100, 0}, 2, {0, 100}},
        // Half a pixel above the candidate still counts as free.
        OriginCase{"HalfPixelIsFree", {0, 0.5}, 2, {0, 0}},
        OriginCase{"HalfPixelIsFreeTheOtherWay", {0.5, 0}, 2, {0, 0.5}},
        // Of two equal smallest tops the leftmost wins.
        OriginCase{"LeftmostOfEqualTops", {50, 10, 10, 30}, 1, {1, 10}},
        // Nearly equal candidates: the first one met wins, although a later one is lower.
        OriginCase{"FirstOfNearlyEqualCandidates", {10.6, 10}, 1, {0, 10.6}},
        // A run needs adjacent columns: 0 and 2 are free at 0 but not adjacent.
        OriginCase{"RunsAreAdjacent", {0, 40, 0, 20}, 2, {2, 20}},
        OriginCase{"WholeWidth", {5, 7, 3}, 3, {0, 7}}),
    [](const auto& info) { return std::string(info.param.name); });

GridLayout layOutCells(double width, int columns, double mainSpacing, double crossSpacing,
                       const std::vector<GridTile>& tiles, double fit = 0) {
    return layoutGrid(width, columns, mainSpacing, crossSpacing, tiles,
                      [fit](size_t, double) { return fit; });
}

TEST(GridLayout, PitchIncludesOneGap) {
    // 1000 wide, 8 columns, spacings of 14: pitch (1000 + 14) / 8 = 126.75.
    const GridLayout layout = layOutCells(1000, 8, 14, 14, {{2, 1}, {1, 1}});
    ASSERT_EQ(layout.tiles.size(), 2u);
    EXPECT_EQ(layout.tiles[0], (GridPlacement{0, 0, 239.5, 112.75}));
    // A 1 × 1 tile is square with equal spacings; it starts one pitch per column on.
    EXPECT_EQ(layout.tiles[1], (GridPlacement{253.5, 0, 112.75, 112.75}));
    EXPECT_DOUBLE_EQ(layout.contentHeight, 112.75);
}

TEST(GridLayout, TilesPackLikeMasonry) {
    // Three columns 100 wide (no gaps): a tall tile on the left, two short ones beside it, then
    // a wide tile that fits under the short ones before the tall one ends.
    const GridLayout layout = layOutCells(300, 3, 0, 0, {{1, 3}, {1, 1}, {1, 1}, {2, 1}, {1, 1}});
    const std::vector<GridPlacement> expected{{0, 0, 100, 300},
                                              {100, 0, 100, 100},
                                              {200, 0, 100, 100},
                                              {100, 100, 200, 100},
                                              {100, 200, 100, 100}};
    EXPECT_EQ(layout.tiles, expected);
    EXPECT_DOUBLE_EQ(layout.contentHeight, 300);
}

TEST(GridLayout, SpansAndCountsOutOfRange) {
    // A span above the column count is the whole width; a span or column count below 1 is 1.
    EXPECT_EQ(layOutCells(400, 4, 0, 8, {{9, 1}}).tiles[0].width, 400);
    EXPECT_EQ(layOutCells(400, 4, 0, 0, {{0, 1}}).tiles[0].width, 100);
    EXPECT_EQ(layOutCells(400, 0, 0, 0, {{2, 1}}).tiles[0].width, 400);
}

TEST(GridLayout, FitTilesTakeTheirContentsHeight) {
    std::vector<double> widths;
    const GridLayout layout =
        layoutGrid(210, 2, 10, 10, {{1, 0}, {1, 0}, {2, 0}}, [&](size_t i, double w) {
            widths.push_back(w);
            return i == 0 ? 40.0 : i == 1 ? 0.0 : 25.0;
        });
    EXPECT_EQ(widths, (std::vector<double>{100, 100, 210}));
    // The second tile is 0 high and still leaves one spacing under it: the wide tile's top is
    // the first tile's bottom plus the spacing.
    EXPECT_EQ(layout.tiles[1], (GridPlacement{110, 0, 100, 0}));
    EXPECT_EQ(layout.tiles[2], (GridPlacement{0, 50, 210, 25}));
    EXPECT_DOUBLE_EQ(layout.contentHeight, 75);
}

TEST(GridLayout, EmptyGridNeedsMinusOneSpacing) {
    EXPECT_DOUBLE_EQ(layOutCells(300, 3, 16, 16, {}).contentHeight, -16);
    EXPECT_DOUBLE_EQ(layOutCells(300, 3, 0, 0, {}).contentHeight, 0);
}

// The item: tiles sized and placed, fit tiles following their content, hidden children left
// out, and clipping only when the given height differs from the content's.
struct GridFixture : ::testing::Test {
    std::unique_ptr<Grid> grid = std::make_unique<Grid>();

    GridItem* add(int cross, int main) {
        auto* item = new GridItem(grid.get());
        item->setCrossAxisCellCount(cross);
        item->setMainAxisCellCount(main);
        return item;
    }
};

TEST_F(GridFixture, PlacesTilesAndClipsOnlyOnOverflow) {
    grid->setWidth(300);
    grid->setCrossAxisCount(3);
    grid->setMainAxisSpacing(10);
    GridItem* tall = add(1, 2);
    GridItem* fit = add(2, 0);
    auto* content = new QQuickItem(fit);
    content->setImplicitHeight(30);
    grid->forceLayout();

    EXPECT_EQ(tall->position(), QPointF(0, 0));
    EXPECT_EQ(tall->size(), QSizeF(100, 190));
    EXPECT_EQ(fit->position(), QPointF(100, 0));
    EXPECT_EQ(fit->size(), QSizeF(200, 30));
    EXPECT_DOUBLE_EQ(grid->contentHeight(), 190);
    EXPECT_DOUBLE_EQ(grid->implicitHeight(), 190);
    grid->setHeight(190);
    EXPECT_FALSE(grid->overflow());
    EXPECT_FALSE(grid->clip());

    // The content grows: the fit tile follows at the next layout.
    content->setImplicitHeight(45);
    grid->forceLayout();
    EXPECT_EQ(fit->size(), QSizeF(200, 45));

    // Less room than the tiles need: clipped.
    grid->setHeight(120);
    EXPECT_TRUE(grid->overflow());
    EXPECT_TRUE(grid->clip());
}

TEST_F(GridFixture, EmptyGridWithSpacingOverflows) {
    grid->setWidth(200);
    grid->setMainAxisSpacing(16);
    grid->forceLayout();
    EXPECT_DOUBLE_EQ(grid->contentHeight(), -16);
    EXPECT_DOUBLE_EQ(grid->implicitHeight(), 0);
    grid->setHeight(grid->implicitHeight());
    EXPECT_TRUE(grid->overflow());
}

} // namespace
} // namespace app::kit
