#include "kit/input_list_model.h"
#include "kit/kit_layout.h"
#include "kit/page_stack_rules.h"
#include "kit/text_input_limits.h"
#include "l10n/app_localizations.h"

#include <gtest/gtest.h>

namespace app::kit {
namespace {

struct PopupCase {
    const char* name;
    QSizeF area;
    QSizeF popup;
    QPointF offset;
    QPointF expected;
};

class PopupPlacementTest : public ::testing::TestWithParam<PopupCase> {};

TEST_P(PopupPlacementTest, StaysInsideTheWindow) {
    const PopupCase& c = GetParam();
    EXPECT_EQ(popupPosition(c.area, c.popup, c.offset), c.expected);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, PopupPlacementTest,
    ::testing::Values(
        // The right edge hangs at the offset, the top at it.
        PopupCase{"HangsFromTheOffset", {800, 600}, {200, 100}, {500, 50}, {300, 50}},
        // Closer than 16 to the right edge: moved left to end 16 from it.
        PopupCase{"KeepsFromTheRight", {800, 600}, {200, 100}, {900, 50}, {584, 50}},
        // Below the bottom: lifted to end 16 above it.
        PopupCase{"KeepsFromTheBottom", {800, 600}, {200, 100}, {500, 550}, {300, 484}},
        // Left of or above the window: starts at 0.
        PopupCase{"NeverPastTheLeftOrTop", {800, 600}, {200, 100}, {120, -30}, {0, 0}},
        // Larger than the room: the empty range puts it at 0.
        PopupCase{"LargerThanTheRoom", {300, 200}, {290, 190}, {400, 150}, {0, 0}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(KitLayoutTest, MenuHangsFromTheAnchorsButton) {
    EXPECT_EQ(popupAnchorOffset({100, 40}), QPointF(148, 32));
}

TEST(KitLayoutTest, DialogContentBoxFollowsTheView) {
    EXPECT_EQ(dialogContentMaxHeight(420), 380);
    EXPECT_EQ(dialogContentMaxHeight(900), 500);
    EXPECT_EQ(dialogContentMaxHeight(30), 0);
    EXPECT_EQ(dialogContentWidth(340), 300);
    EXPECT_EQ(dialogContentWidth(1280), 300);
    EXPECT_EQ(dialogContentWidth(320), 280);
    EXPECT_EQ(dialogContentWidth(20), 0);
}

TEST(KitLayoutTest, SideSheetDeceleratesIntoView) {
    EXPECT_EQ(sideSheetEased(0), 0);
    EXPECT_EQ(sideSheetEased(1), 1);
    // Half-way through, 89 % of the panel is in view already.
    EXPECT_NEAR(sideSheetEased(0.5), 0.89, 0.005);
    EXPECT_EQ(sideSheetLeft(1000, 360, 0), 1000);
    EXPECT_EQ(sideSheetLeft(1000, 360, 1), 640);
    // A panel wider than the page hangs out of its left edge.
    EXPECT_EQ(sideSheetLeft(300, 360, 1), -60);
    EXPECT_NEAR(sideSheetBarrierOpacity(1), 138 / 255.0, 1e-9);
    EXPECT_EQ(sideSheetBarrierOpacity(0), 0);
}

TEST(KitLayoutTest, RowsAreRoundedByTheirPlace) {
    using P = ItemPosition;
    EXPECT_EQ(itemPositionOf(0, 1), P::StartAndEnd);
    const std::vector<P::Position> three = {itemPositionOf(0, 3), itemPositionOf(1, 3),
                                            itemPositionOf(2, 3)};
    EXPECT_EQ(three, (std::vector<P::Position>{P::Start, P::Middle, P::End}));
    EXPECT_EQ(sectionV3PositionOf(1, 3), P::None);
    EXPECT_EQ(sectionV3PositionOf(2, 3), P::End);

    struct Corners {
        P::Position position;
        double top, bottom;
        bool divider;
        // The border's edges shared with a neighbour are left out: one card per group.
        bool openAbove, openBelow;
    };
    for (const Corners c :
         {Corners{P::None, 0, 0, true, true, true}, Corners{P::Start, 24, 0, true, false, true},
          Corners{P::Middle, 0, 0, true, true, true}, Corners{P::End, 0, 24, false, true, false},
          Corners{P::StartAndEnd, 24, 24, false, false, false}}) {
        SCOPED_TRACE(int(c.position));
        EXPECT_EQ(topRadiusOf(c.position), c.top);
        EXPECT_EQ(bottomRadiusOf(c.position), c.bottom);
        EXPECT_EQ(borderOpenAbove(c.position), c.openAbove);
        EXPECT_EQ(borderOpenBelow(c.position), c.openBelow);
        EXPECT_EQ(dividerAfter(c.position, false, false), c.divider);
        // An error row and a drag proxy never have a divider.
        EXPECT_FALSE(dividerAfter(c.position, true, false));
        EXPECT_FALSE(dividerAfter(c.position, false, true));
    }
}

TEST(PageStackRulesTest, BackReachesTheTopOpenRouteAndTheFirstPageStays) {
    const RouteFacts page{true, false, 1, {}};
    const RouteFacts closingPage{true, true, 0.5, {}};
    const RouteFacts layer{false, false, 1, {}};
    struct Case {
        const char* what;
        std::vector<RouteFacts> routes;
        int top;
        bool canPop;
    };
    const Case cases[] = {
        {"empty", {}, -1, false},
        {"the first page alone", {page}, 0, false},
        {"two pages", {page, page}, 1, true},
        {"a dialog over the first page", {page, layer}, 1, true},
        {"a page leaving over the first", {page, closingPage}, 0, false},
        {"a layer over a leaving page", {page, closingPage, layer}, 2, true},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(topOpenRoute(c.routes), c.top) << c.what;
        EXPECT_EQ(canPopRoute(c.routes), c.canPop) << c.what;
    }
    // A leaving route, or one out of range, cannot close again.
    EXPECT_FALSE(mayClose({page, closingPage}, 1));
    EXPECT_FALSE(mayClose({page}, 3));
    // With two pages open, the lower one may close too (a page removed from under another).
    EXPECT_TRUE(mayClose({page, page}, 0));
}

TEST(PageStackRulesTest, AShownPageHidesWhatLiesUnderItAndASlidingOneCarriesThePageBelow) {
    const QString axis = QStringLiteral("sharedAxis");
    const QString rise = QStringLiteral("fadeAndSlide");
    const RouteFacts first{true, false, 1, {}};
    const RouteFacts sliding{true, false, 0.4, axis};
    const RouteFacts rising{true, false, 0.3, rise};
    const RouteFacts fading{true, false, 0.5, QStringLiteral("fade")};
    const RouteFacts shown{true, false, 1, axis};
    const RouteFacts dialog{false, false, 1, {}};
    EXPECT_EQ(routeLooks({first, sliding}), (std::vector<RouteLook>{{true, 0.4, axis}, {true, 0}}));
    EXPECT_EQ(routeLooks({first, rising}), (std::vector<RouteLook>{{true, 0.3, rise}, {true, 0}}));
    EXPECT_EQ(routeLooks({first, fading}), (std::vector<RouteLook>{{true, 0}, {true, 0}}));
    EXPECT_EQ(routeLooks({first, shown, dialog}),
              (std::vector<RouteLook>{{false, 1, axis}, {true, 0}, {true, 0}}));
    // A page that is leaving covers nothing, even at full progress.
    const RouteFacts leaving{true, true, 1, {}};
    EXPECT_EQ(routeLooks({first, leaving}), (std::vector<RouteLook>{{true, 0}, {true, 0}}));
}

TEST(TextInputLimitsTest, CutsByCharactersAndKeepsDigits) {
    EXPECT_EQ(limitText(QStringLiteral("abcdef"), 3), QStringLiteral("abc"));
    EXPECT_EQ(limitText(QStringLiteral("ab"), 3), QStringLiteral("ab"));
    EXPECT_EQ(limitText(QStringLiteral("ab"), 0), QString());
    EXPECT_EQ(limitText(QStringLiteral("ab"), -1), QStringLiteral("ab"));
    // A flag is one character of two code points pairs; it is never split.
    const QString flags = QStringLiteral("\U0001F1E9\U0001F1EA\U0001F1EB\U0001F1F7x");
    EXPECT_EQ(limitText(flags, 1), QStringLiteral("\U0001F1E9\U0001F1EA"));
    EXPECT_EQ(limitText(flags, 2), flags.left(8));
    EXPECT_EQ(digitsOnlyText(QStringLiteral("7a8 ٣9")), QStringLiteral("789"));
}

TEST(TextInputLimitsTest, AFullFieldRefusesWhatIsTypedAndKeepsTheCursor) {
    struct Case {
        const char* before;
        const char* after;
        int cursor;
        int limit;
        bool digitsOnly;
        LimitedEdit shown;
    };
    const Case cases[] = {
        // Typed at the start, in the middle and at the end of a full field: refused in place.
        {"12345", "912345", 1, 5, false, {"12345", 0}},
        {"12345", "123945", 4, 5, false, {"12345", 3}},
        {"12345", "123459", 6, 5, false, {"12345", 5}},
        // Two characters pasted into a full field.
        {"12345", "1ab2345", 3, 5, false, {"12345", 1}},
        // Room left: typed at the start, kept with the cursor after it.
        {"1234", "91234", 1, 5, false, {"91234", 1}},
        // A paste too long for the room left is cut at the limit.
        {"12", "12abcdef", 8, 5, false, {"12abc", 5}},
        // A text the screen sets is cut, not refused.
        {"12345", "abcdefgh", 8, 5, false, {"abcde", 5}},
        // Digits only: a letter typed at the start goes, the cursor stays before the digits.
        {"123", "a123", 1, 5, true, {"123", 0}},
        {"12345", "123456", 6, 5, true, {"12345", 5}},
        // No limit.
        {"12345", "912345", 1, -1, false, {"912345", 1}},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(limitEdit(QString::fromLatin1(c.before), QString::fromLatin1(c.after), c.cursor,
                            c.limit, c.digitsOnly),
                  c.shown)
            << c.before << " -> " << c.after;
    }
}

class InputListModelTest : public ::testing::Test {
protected:
    void SetUp() override { AppLocalizations::load(Locale(QStringLiteral("en"))); }
};

TEST_F(InputListModelTest, SelectionIsThePagesOwnAndBackClearsItFirst) {
    InputListModel model;
    InputListModel other;
    model.load(QStringList{QStringLiteral("a"), QStringLiteral("b"), QStringLiteral("c")});
    other.load(QStringList{QStringLiteral("a"), QStringLiteral("b"), QStringLiteral("c")});

    model.toggle(1);
    EXPECT_EQ(model.selection(), QSet<QString>{QStringLiteral("b")});
    EXPECT_TRUE(model.isSelected(1));
    EXPECT_EQ(model.data(model.index(1), InputListModel::SelectedRole), QVariant(true));
    EXPECT_TRUE(other.selection().isEmpty());
    EXPECT_FALSE(other.isSelected(1));
    EXPECT_TRUE(model.selecting());

    // The first back request only clears the selection; the second leaves.
    EXPECT_FALSE(model.handleBack());
    EXPECT_TRUE(model.selection().isEmpty());
    EXPECT_EQ(model.data(model.index(1), InputListModel::SelectedRole), QVariant(false));
    EXPECT_TRUE(model.handleBack());

    // Select-all twice clears again.
    model.selectAll();
    EXPECT_EQ(model.selectedCount(), 3);
    model.selectAll();
    EXPECT_EQ(model.selectedCount(), 0);
}

TEST_F(InputListModelTest, DeleteResetAndReorder) {
    InputListModel model;
    model.load(QStringList{QStringLiteral("a"), QStringLiteral("b")});
    EXPECT_FALSE(model.changed());
    model.selectAll();
    model.deleteSelected();
    EXPECT_EQ(model.count(), 0);
    EXPECT_FALSE(model.selecting());
    EXPECT_TRUE(model.changed());
    model.reset();
    EXPECT_EQ(model.result(), (QVariantList{QStringLiteral("a"), QStringLiteral("b")}));

    // A reorder that restores the opening order is no change.
    model.move(0, 1);
    EXPECT_EQ(model.result(), (QVariantList{QStringLiteral("b"), QStringLiteral("a")}));
    EXPECT_TRUE(model.changed());
    model.move(1, 0);
    EXPECT_FALSE(model.changed());
}

TEST_F(InputListModelTest, RepeatedTextsStayApartAndEditsKeepTheirRow) {
    InputListModel model;
    model.load(QStringList{QStringLiteral("x"), QStringLiteral("y"), QStringLiteral("x")});
    // The second "x" is edited, not the first.
    model.edit(2, QStringLiteral("z"));
    EXPECT_EQ(model.result(),
              (QVariantList{QStringLiteral("x"), QStringLiteral("y"), QStringLiteral("z")}));
}

TEST_F(InputListModelTest, UniquenessNamesTheField) {
    InputListModel list;
    list.load(QStringList{QStringLiteral("a"), QStringLiteral("b")});
    EXPECT_EQ(list.uniquenessError(QStringLiteral("a"), -1),
              QStringLiteral("Current Value already exists"));
    // Editing an entry may keep its own text, not another's.
    EXPECT_EQ(list.uniquenessError(QStringLiteral("a"), 0), QString());
    EXPECT_FALSE(list.uniquenessError(QStringLiteral("b"), 0).isEmpty());
    EXPECT_EQ(list.uniquenessError(QStringLiteral("c"), -1), QString());

    InputListModel map;
    map.setKeyed(true);
    map.load(QVariantMap{{QStringLiteral("k"), QStringLiteral("v")}});
    EXPECT_EQ(map.uniquenessError(QStringLiteral("k"), -1),
              QStringLiteral("Current Key already exists"));

    EXPECT_EQ(InputRules::fieldError({}, QStringLiteral("Value"), {}),
              QStringLiteral("Value cannot be empty"));
    EXPECT_EQ(InputRules::fieldError({}, QStringLiteral("Value"), QStringLiteral("own")),
              QStringLiteral("own"));
    EXPECT_EQ(InputRules::fieldError(QStringLiteral(" "), QStringLiteral("Value"), {}), QString());
}

TEST_F(InputListModelTest, MapPairsCompareByValue) {
    InputListModel map;
    map.setKeyed(true);
    map.load(QVariantList{QVariantList{QStringLiteral("h"), QStringLiteral("1.1.1.1")},
                          QVariantList{QStringLiteral("g"), QStringLiteral("2.2.2.2")}});
    // Saving a pair with the same texts is no change.
    map.edit(0, QStringLiteral("h"), QStringLiteral("1.1.1.1"));
    EXPECT_FALSE(map.changed());
    map.add(QStringLiteral("n"), QStringLiteral("3.3.3.3"));
    EXPECT_TRUE(map.changed());
    const QVariantList result = map.result();
    ASSERT_EQ(result.size(), 3);
    EXPECT_EQ(result[2], QVariant(QVariantList{QStringLiteral("n"), QStringLiteral("3.3.3.3")}));
}

// A stored map goes through the page and back in its own order, integer-like keys included
// (a script object would have put "1", "2" and "10" first, in numeric order).
TEST_F(InputListModelTest, MapKeepsItsOrderThroughThePage) {
    const OrderedMap<QString, QString> stored{{QStringLiteral("10"), QStringLiteral("a")},
                                              {QStringLiteral("x"), QStringLiteral("b")},
                                              {QStringLiteral("2"), QStringLiteral("c")}};
    InputListModel map;
    map.setKeyed(true);
    map.load(InputListModel::pairsOf(stored));
    EXPECT_FALSE(map.changed());
    map.add(QStringLiteral("1"), QStringLiteral("d"));
    map.move(3, 1);

    const OrderedMap<QString, QString> edited = InputListModel::stringMap(map.result());
    std::vector<QString> keys;
    for (const auto& [key, value] : edited) {
        keys.push_back(key);
    }
    EXPECT_EQ(keys, (std::vector<QString>{QStringLiteral("10"), QStringLiteral("1"),
                                          QStringLiteral("x"), QStringLiteral("2")}));
    EXPECT_EQ(edited.value(QStringLiteral("1")), QStringLiteral("d"));
    EXPECT_EQ(InputListModel::pairsOf(edited), map.result());
}

} // namespace
} // namespace app::kit
