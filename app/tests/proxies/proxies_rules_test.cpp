/*
 * Pins down the arithmetic and choices behind the proxies page by calling the rule functions with
 * small hand-made inputs; no container or core is involved. Several tests walk a table of cases
 * and compare the results row by row. The layout figures share a gap of 8, which is why it turns
 * up in the row offsets, the list offsets and the point where a pinned header starts to move.
 */
#include "l10n/app_localizations.h"
#include "proxies/proxies_rules.h"

#include <gtest/gtest.h>

namespace app::proxies {
namespace {

// Round heights so that every expected figure is easy to check by hand.
const LineHeights kLines{20, 16, 14, 22};

// Members are named by position, so groupOf("p", 7) holds p0 to p6 and a name tells its index.
Group groupOf(const QString& name, int members) {
    Group group;
    group.name = name;
    for (int i = 0; i < members; ++i) {
        group.all.push_back({name + QString::number(i), QStringLiteral("Socks5"), {}});
    }
    return group;
}

TEST(ProxiesHeights, CardAndHeaderHeightsFollowTheLineHeights) {
    // base = 2 × 20 + 16 + 16 + 8 + 4 = 84
    EXPECT_EQ(itemHeight(ProxyCardType::expand, kLines), 84 + 14 + 6);
    EXPECT_EQ(itemHeight(ProxyCardType::shrink, kLines), 84);
    EXPECT_EQ(itemHeight(ProxyCardType::min, kLines), 84 - 20);
    EXPECT_EQ(listHeaderHeight(kLines), 22 + 20 + 4 + 20 + 2);
}

// Row r starts at r × h plus r − 1 gaps of 8, so row 2 gives 208, row 1 gives 100 and row 0 gives
// −8. No selection, or one not in the list, lands on the row 0 figure.
TEST(ProxiesHeights, TheSelectedRowOffsetCountsWholeRowsAndTheGapsBetweenThem) {
    const std::vector<Proxy> proxies = groupOf("p", 7).all;
    struct Case {
        std::optional<QString> selected;
        int columns;
        double expected;
    };
    const double h = 100;
    for (const Case& c : std::vector<Case>{
             {QStringLiteral("p5"), 2, 2 * h + 8}, // row 2
             {QStringLiteral("p0"), 2, -8},        // row 0
             {std::nullopt, 3, -8},                // nothing selected
             {QStringLiteral("gone"), 3, -8},      // not among them
             {QStringLiteral("p6"), 3, 2 * h + 8},
             {QStringLiteral("p4"), 4, h},
         }) {
        EXPECT_EQ(scrollToSelectedOffset(selectedIndex(proxies, c.selected), c.columns, h),
                  c.expected)
            << c.selected.value_or("none").toStdString() << " / " << c.columns;
    }
}

TEST(ProxiesListLayout, FoldedGroupsAreHeaderAndGapAndUnfoldedOnesAddPaddedRows) {
    const std::vector<Group> groups{groupOf("A", 5), groupOf("B", 2), groupOf("C", 1)};
    // A folded group takes 60 + 8 = 68. B starts at 392, C at 392 + 68 = 460, and the content ends
    // at 460 + 68 = 528.
    const ListLayout layout = buildListLayout(groups, OrderedSet<QString>{"A"}, 2, 100, 60);

    // A: header 60, gap 8, three rows of 100 each with a gap: 68 + 324 = 392.
    EXPECT_EQ(layout.headerOffsets, (QList<double>{0, 392, 460}));
    EXPECT_EQ(layout.contentHeight, 528);
    int rows = 0;
    for (const ListItem& item : layout.items) {
        if (item.kind == ListItem::Kind::row) {
            EXPECT_EQ(item.group, 0);
            EXPECT_EQ(item.firstProxy, rows * 2);
            ++rows;
        }
    }
    EXPECT_EQ(rows, 3); // the last row holds one card and an empty cell
    EXPECT_TRUE(buildListLayout({}, {}, 2, 100, 60).items.empty());
}

TEST(ProxiesListLayout, ThePinnedHeaderStaysThenIsPushedUpByTheNextOne) {
    const double header = 60;
    // The first header starts to move at 400 − 60 − 8 = 332, so x = 350 gives a shift of 18. The
    // second would start at 1000 − 68 = 932.
    const QList<double> offsets{0, 400, 1000};
    struct Case {
        double x;
        std::optional<ProxiesListHeaderSelectorState> expected;
    };
    for (const Case& c : std::vector<Case>{
             {-1, std::nullopt},
             {0, ProxiesListHeaderSelectorState{0, 0}},
             // More than header + 8 short of the second header: in place.
             {332, ProxiesListHeaderSelectorState{0, 0}},
             // From 332 on, pushed up by the distance past it.
             {350, ProxiesListHeaderSelectorState{18, 0}},
             {399.5, ProxiesListHeaderSelectorState{67.5, 0}},
             // At the second header's offset: the second group, back in place.
             {400, ProxiesListHeaderSelectorState{0, 1}},
             // The last header has none after it.
             {5000, ProxiesListHeaderSelectorState{0, 2}},
         }) {
        EXPECT_EQ(pinnedHeaderAt(offsets, header, c.x), c.expected) << c.x;
    }
    EXPECT_EQ(pinnedHeaderAt({}, header, 10), std::nullopt);
}

TEST(ProxiesListLayout, AHeaderIsBroughtIntoViewFromWhicheverSideItIsCut) {
    const double h = 500;
    struct Case {
        double start, end, position;
        std::optional<double> expected;
    };
    // With a view of 500 the targets work out as 620 − 500 + 24 = 144 and 960 − 500 + 24 = 484;
    // the last, 1960 − 500 + 24 = 1484, is cut to the limit 1200.
    for (const Case& c : std::vector<Case>{
             // Inside the view: nothing.
             {100, 160, 50, std::nullopt},
             // Above the view: its start.
             {100, 160, 300, 100},
             // Cut by the bottom edge: its lower edge 8 above the bottom (E − H + 24).
             {560, 620, 100, 620 - h + 24},
             // Wholly below the view.
             {900, 960, 100, 960 - h + 24},
             // Clamped at the end.
             {1900, 1960, 0, 1200},
         }) {
        // The arguments are not in the order of Case: the view's height, then the end, position
        // and start, then the lowest and highest scroll position.
        EXPECT_EQ(scrollToMakeVisible(h, c.end, c.position, c.start, 0, 1200), c.expected)
            << c.start << " at " << c.position;
    }
}

TEST(ProxiesListLayout, AGroupOffsetIsZeroWithoutScrollingAndTheFirstForAHiddenGroup) {
    const std::vector<Group> groups{groupOf("A", 1), groupOf("B", 1)};
    const QList<double> offsets{0, 300};
    EXPECT_EQ(groupOffset(groups, offsets, "B", 1000), 300);
    EXPECT_EQ(groupOffset(groups, offsets, "gone", 1000), 0);
    // The last argument is the reach of the scrolling; at 0 the offset of 300 cannot be reached,
    // so 0 is returned.
    EXPECT_EQ(groupOffset(groups, offsets, "B", 0), 0);
}

// The value carries the state: absent, zero, negative and positive stand for untested, testing,
// timed out and measured. Of the measured values, 599 still takes the fast colour and 600 already
// has the next one.
TEST(ProxiesDelays, EachValueHasItsOwnLookAndThe600MillisecondLineIsOrange) {
    const AppLocalizations l;
    struct Case {
        std::optional<int64_t> value;
        DelayKind kind;
        QString text;
        QRgb colour;
    };
    for (const Case& c : std::vector<Case>{
             {std::nullopt, DelayKind::untested, {}, 0},
             {0, DelayKind::testing, {}, 0},
             {-1, DelayKind::timeout, QStringLiteral("Timeout"), kTimeoutColour},
             {1, DelayKind::measured, QStringLiteral("1 ms"), kFastDelayColour},
             {599, DelayKind::measured, QStringLiteral("599 ms"), kFastDelayColour},
             {600, DelayKind::measured, QStringLiteral("600 ms"), 0xFFC57F0A},
         }) {
        const DelayDisplay display = delayDisplay(c.value, l);
        EXPECT_EQ(display.kind, c.kind);
        EXPECT_EQ(display.text, c.text);
        // rgba() of an invalid QColor is opaque black, not 0, so validity is asked first to match
        // the table's 0.
        EXPECT_EQ(display.colour.isValid() ? display.colour.rgba() : 0, c.colour);
    }
}

TEST(ProxiesCards, ATapStoresTheNameUnpinsInAutomaticGroupsAndIsRefusedElsewhere) {
    struct Case {
        GroupType type;
        std::optional<QString> stored;
        std::optional<QString> expected;
    };
    // The tapped name is x in each case. An empty string clears the pin and is still a value to
    // store; nullopt is a refusal, so the two must not be merged.
    for (const Case& c : std::vector<Case>{
             {GroupType::Selector, QStringLiteral("x"), QStringLiteral("x")},
             {GroupType::Selector, std::nullopt, QStringLiteral("x")},
             {GroupType::URLTest, QStringLiteral("x"), QString()},
             {GroupType::Fallback, QStringLiteral("y"), QStringLiteral("x")},
             {GroupType::LoadBalance, std::nullopt, std::nullopt},
             {GroupType::Relay, QStringLiteral("x"), std::nullopt},
         }) {
        EXPECT_EQ(choiceOnTap(c.type, QStringLiteral("x"), c.stored), c.expected)
            << enumName(c.type).toStdString();
    }
}

TEST(ProxiesTabs, PagesAreKeptPerProfileAndGroupAndAMissingCurrentGroupTakesTheFirstTab) {
    EXPECT_EQ(tabPageKey(7, QStringLiteral("Proxy")), QStringLiteral("7_proxiesTabList_Proxy"));
    EXPECT_EQ(tabPageKey(std::nullopt, QStringLiteral("A")),
              QStringLiteral("null_proxiesTabList_A"));
    const QStringList names{"A", "B", "C"};
    EXPECT_EQ(currentTabIndex(names, QStringLiteral("C")), 2);
    EXPECT_EQ(currentTabIndex(names, QStringLiteral("gone")), 0);
    EXPECT_EQ(currentTabIndex(names, std::nullopt), 0);
}

TEST(ProxiesStyle, ACardSetsOnlyItsSectionsFieldAndRefusesValuesOutOfRange) {
    const ProxiesStyleProps fresh;
    struct Case {
        StyleField field;
        int value;
        ProxiesStyleProps expected;
    };
    // Builds an expectation from the untouched defaults plus one change, so comparing the whole
    // struct also catches a write to a second field.
    auto with = [&](auto fn) {
        ProxiesStyleProps style = fresh;
        fn(style);
        return style;
    };
    const std::vector<Case> cases{
        {StyleField::type, 1, with([](auto& s) { s.type = ProxiesType::list; })},
        {StyleField::sortType, 2, with([](auto& s) { s.sortType = ProxiesSortType::name; })},
        {StyleField::layout, 0, with([](auto& s) { s.layout = ProxiesLayout::loose; })},
        {StyleField::cardType, 2, with([](auto& s) { s.cardType = ProxyCardType::min; })},
        {StyleField::iconStyle, 2, with([](auto& s) { s.iconStyle = ProxiesIconStyle::icon; })},
        // The tab layout has two values only; the others three.
        {StyleField::type, 2, fresh},
        {StyleField::cardType, 3, fresh},
        {StyleField::layout, -1, fresh},
        {StyleField(9), 0, fresh},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << int(c.field) << " = " << c.value);
        // Field and value go in as plain integers, so bad ones must be caught by the function; it
        // then hands the style back as it was.
        EXPECT_EQ(withStyleField(fresh, int(c.field), c.value), c.expected);
    }
}

} // namespace
} // namespace app::proxies
