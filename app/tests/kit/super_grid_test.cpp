#include "kit/grid_layout.h"
#include "kit/super_grid.h"
#include "kit/super_grid_layout.h"
#include "support/manual_timer_source.h"

#include <QCoreApplication>
#include <QSignalSpy>
#include <QTest>
#include <gtest/gtest.h>

namespace app::kit {
namespace {

TEST(SuperGridLayout, HoverMovesTheDraggedCardAndShiftsTheOnesBetween) {
    const std::vector<int> identity{0, 1, 2, 3};
    // Card 2 (at 2) hovers card 0: 2, 0, 1, 3.
    EXPECT_EQ(hoverOrder(identity, 2, 0, 2), (std::vector<int>{2, 0, 1, 3}));
    // Card 0 (at 0) hovers card 3: the others shift left.
    EXPECT_EQ(hoverOrder(identity, 0, 3, 0), (std::vector<int>{1, 2, 3, 0}));
    // From an earlier hover's order: card 2, now at 0, hovers position 1.
    EXPECT_EQ(hoverOrder({2, 0, 1, 3}, 2, 1, 0), (std::vector<int>{0, 2, 1, 3}));
}

TEST(SuperGridLayout, FreePlaceIsTheLowestRunAtItsLeftmostStart) {
    // Segments [0, 100) at 100, [100, 200) at 0, [200, 300) at 0.5.
    const Contour contour{{100, 100}, {200, 0}, {300, 0.5}};
    // 0.5 higher still counts as level: a 200-wide card fits at the top from 100.
    EXPECT_EQ(nextOffset(contour, 200, 300), QPointF(100, 0));
    EXPECT_EQ(nextOffset(contour, 100, 300), QPointF(100, 0));
    // The whole width only fits under the highest segment.
    EXPECT_EQ(nextOffset(contour, 300, 300), QPointF(0, 100));
}

// The reflow packs measured cards in pixels as the cell grid packs tiles in columns.
TEST(SuperGridLayout, ReflowAgreesWithTheCellGrid) {
    const double width = 430;
    const double spacing = 10;
    const int columns = 4;
    const std::vector<std::vector<GridTile>> cases = {
        {{1, 1}, {1, 1}, {1, 1}, {1, 1}},
        {{1, 1}, {2, 1}, {1, 2}, {1, 1}, {2, 1}, {1, 1}},
        {{3, 1}, {2, 2}, {1, 1}, {1, 1}, {4, 1}, {1, 1}},
    };
    for (const auto& tiles : cases) {
        const GridLayout layout =
            layoutGrid(width, columns, spacing, spacing, tiles, [](size_t, double) { return 0.0; });
        std::vector<QSizeF> sizes;
        std::vector<int> order;
        for (size_t i = 0; i < tiles.size(); ++i) {
            sizes.emplace_back(layout.tiles[i].width, layout.tiles[i].height);
            order.push_back(int(i));
        }
        const std::vector<QPointF> places =
            reflowSlots(order, sizes, QSizeF(width, layout.contentHeight), spacing, spacing);
        for (size_t i = 0; i < tiles.size(); ++i) {
            SCOPED_TRACE(i);
            EXPECT_NEAR(places[i].x(), layout.tiles[i].x, 1e-9);
            EXPECT_NEAR(places[i].y(), layout.tiles[i].y, 1e-9);
        }
    }
}

// A wide card takes the first place wide enough; a later narrow one fills the gap before it.
TEST(SuperGridLayout, AWideCardLeavesAGapTheNextCardFills) {
    const std::vector<QSizeF> sizes{{100, 100}, {100, 100}, {210, 100}, {100, 100}};
    const std::vector<QPointF> places = reflowSlots({0, 1, 2, 3}, sizes, QSizeF(320, 210), 10, 10);
    EXPECT_EQ(places, (std::vector<QPointF>{{0, 0}, {110, 0}, {0, 110}, {220, 0}}));
}

class SuperGridStateTest : public ::testing::Test {
protected:
    // Four cards of one column on four columns, 100 wide, 10 apart.
    static QVariantList rects() {
        QVariantList list;
        for (int i = 0; i < 4; ++i) {
            list.append(QRectF(i * 110, 0, 100, 100));
        }
        return list;
    }
    static QVariantList cards() {
        return {QStringLiteral("a"), QStringLiteral("b"), QStringLiteral("c"), QStringLiteral("d")};
    }
    void waitForReflow(SuperGridState& state) {
        EXPECT_TRUE(QTest::qWaitFor([&] { return state.transformProgress() >= 1.0; }, 2000));
    }

    test::ManualTimerSource timers;
};

TEST_F(SuperGridStateTest, HoverAfter300msReordersAndTheDropSavesTheOrder) {
    SuperGridState state(timers);
    state.setProperty("crossAxisSpacing", 10);
    state.setProperty("mainAxisSpacing", 10);
    QSignalSpy updates(&state, &SuperGridState::updated);
    state.init(cards());
    EXPECT_EQ(updates.count(), 1);
    state.init({QStringLiteral("ignored")});
    EXPECT_EQ(state.length(), 4);

    state.dragStarted(2, rects(), QSizeF(430, 100));
    // Card 1 is entered, then card 0 within 300 ms: only card 0's hover counts.
    state.dragEntered(1);
    timers.advance(std::chrono::milliseconds(200));
    state.dragEntered(0);
    timers.advance(std::chrono::milliseconds(299));
    EXPECT_EQ(state.order(), (QVariantList{0, 1, 2, 3}));
    timers.advance(std::chrono::milliseconds(1));
    EXPECT_EQ(state.order(), (QVariantList{2, 0, 1, 3}));
    EXPECT_EQ(state.targetPosition(), 0);
    EXPECT_EQ(state.targetOffset(), QPointF(0, 0));
    waitForReflow(state);
    // Cards 0 and 1 glide one column right; card 2's slot is now the first.
    EXPECT_EQ(state.translation(0, 1), QPointF(110, 0));
    EXPECT_EQ(state.translation(1, 1), QPointF(110, 0));
    EXPECT_EQ(state.translation(3, 1), QPointF(0, 0));

    // The drop: the list is known at once and saved when the card has landed.
    state.dragEnded(QPointF(40, 20));
    EXPECT_EQ(state.currentItems(), (QVariantList{QStringLiteral("c"), QStringLiteral("a"),
                                                  QStringLiteral("b"), QStringLiteral("d")}));
    EXPECT_TRUE(state.dropping());
    EXPECT_EQ(state.items(), cards());
    EXPECT_EQ(updates.count(), 1);
    EXPECT_TRUE(QTest::qWaitFor([&] { return !state.dropping(); }, 5000));
    EXPECT_EQ(state.items(), state.currentItems());
    EXPECT_EQ(updates.count(), 2);
    EXPECT_EQ(state.dragIndex(), -1);
    EXPECT_EQ(state.order(), (QVariantList{0, 1, 2, 3}));
}

TEST_F(SuperGridStateTest, DropWithoutHoverKeepsTheOrderAndStillReports) {
    SuperGridState state(timers);
    QSignalSpy updates(&state, &SuperGridState::updated);
    state.init(cards());
    state.dragStarted(1, rects(), QSizeF(430, 100));
    state.dragEnded(QPointF(300, 50));
    EXPECT_EQ(state.flyingOffset(), QPointF(300, 50));
    EXPECT_TRUE(QTest::qWaitFor([&] { return !state.dropping(); }, 5000));
    EXPECT_EQ(state.items(), cards());
    EXPECT_EQ(updates.count(), 2);
}

TEST_F(SuperGridStateTest, DeleteGlidesTheOthersThenDropsTheCard) {
    SuperGridState state(timers);
    state.setProperty("crossAxisSpacing", 10);
    QSignalSpy updates(&state, &SuperGridState::updated);
    state.init(cards());
    state.deleteCard(1, rects(), QSizeF(430, 100));
    EXPECT_EQ(state.length(), 4);
    EXPECT_TRUE(QTest::qWaitFor([&] { return state.length() == 3; }, 2000));
    EXPECT_EQ(state.items(),
              (QVariantList{QStringLiteral("a"), QStringLiteral("c"), QStringLiteral("d")}));
    EXPECT_EQ(updates.count(), 2);
}

// Each delete's glide is interrupted by the next one's, or by a drop: every deleted card leaves
// the list, and the list reported last is the one a save stores.
TEST_F(SuperGridStateTest, ADeleteDuringAnotherDeletesOrADragsGlideIsKept) {
    const auto abcd = [](std::initializer_list<const char*> names) {
        QVariantList list;
        for (const char* name : names) {
            list.append(QString::fromLatin1(name));
        }
        return list;
    };
    {
        SuperGridState state(timers);
        QSignalSpy updates(&state, &SuperGridState::updated);
        state.init(cards());
        state.deleteCard(1, rects(), QSizeF(430, 100));
        QTest::qWait(100);
        state.deleteCard(3, rects(), QSizeF(430, 100));
        // Card 2 glides into card 1's gap; card 3's slot empties too.
        EXPECT_TRUE(QTest::qWaitFor([&] { return state.length() < 4; }, 2000));
        EXPECT_EQ(state.items(), abcd({"a", "c"}));
        EXPECT_EQ(state.currentItems(), abcd({"a", "c"}));
        EXPECT_EQ(updates.count(), 2);
    }
    {
        // A pick-up while a delete glides is refused: the glide's end replaces the list.
        SuperGridState state(timers);
        state.init(cards());
        state.deleteCard(0, rects(), QSizeF(430, 100));
        state.dragStarted(2, rects(), QSizeF(430, 100));
        EXPECT_EQ(state.dragIndex(), -1);
        EXPECT_TRUE(QTest::qWaitFor([&] { return state.length() == 3; }, 2000));
        EXPECT_EQ(state.items(), abcd({"b", "c", "d"}));
    }
    {
        // Card 3 is dragged over card 0; while the others glide, card 1 is deleted.
        SuperGridState state(timers);
        QSignalSpy updates(&state, &SuperGridState::updated);
        state.init(cards());
        state.dragStarted(3, rects(), QSizeF(430, 100));
        state.dragEntered(0);
        timers.advance(std::chrono::milliseconds(300));
        EXPECT_EQ(state.order(), (QVariantList{3, 0, 1, 2}));
        state.deleteCard(1, rects(), QSizeF(430, 100));
        EXPECT_EQ(state.order(), (QVariantList{3, 0, 2}));
        EXPECT_EQ(state.targetPosition(), 0);
        waitForReflow(state);
        EXPECT_EQ(state.length(), 4); // the drag is still on
        state.dragEnded(QPointF(0, 0));
        EXPECT_EQ(state.currentItems(), abcd({"d", "a", "c"}));
        EXPECT_TRUE(QTest::qWaitFor([&] { return !state.dropping(); }, 5000));
        EXPECT_EQ(state.items(), abcd({"d", "a", "c"}));
        EXPECT_EQ(updates.count(), 2);
    }
}

TEST_F(SuperGridStateTest, AddAppendsAndReports) {
    SuperGridState state(timers);
    QSignalSpy updates(&state, &SuperGridState::updated);
    state.init(cards());
    state.handleAdd(QStringLiteral("e"));
    EXPECT_EQ(state.length(), 5);
    EXPECT_EQ(state.currentItems().last(), QVariant(QStringLiteral("e")));
    EXPECT_EQ(updates.count(), 2);
}

TEST(SuperGridLayout, EdgeAutoScrollAdvancesByTheOvershoot) {
    struct Case {
        double top, bottom, expected;
    };
    // View 0..100, one second: 40 times the overshoot, at most the card's height.
    const Case cases[] = {
        {10, 90, 0}, {0, 100, 0}, {30, 110, 400}, {-5, 75, -200}, {150, 230, 3200},
    };
    for (const auto& c : cases) {
        EXPECT_DOUBLE_EQ(SuperGridState::edgeScrollStep(c.top, c.bottom, 0, 100, 1), c.expected)
            << c.top << ".." << c.bottom;
    }
    EXPECT_DOUBLE_EQ(SuperGridState::edgeScrollStep(30, 110, 0, 100, 0.016), 400 * 0.016);
}

} // namespace
} // namespace app::kit
