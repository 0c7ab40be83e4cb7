/*
 * Pins which pages the navigation offers in each view mode under given flags. The parameterised
 * test builds the item list for a case and compares the labels of the filtered lists with literal
 * expectations; the plain tests check item fields at fixed positions and the index chosen for the
 * current page. Order matters throughout, since lists are compared as whole vectors and items are
 * addressed by index.
 */
#include "models/state.h"
#include "providers/state/navigation.h"

#include <gtest/gtest.h>

namespace app {
namespace {

using Labels = std::vector<PageLabel>;

Labels labelsOf(const std::vector<NavigationItem>& items) {
    Labels labels;
    for (const NavigationItem& item : items) {
        labels.push_back(item.label);
    }
    return labels;
}

struct NavigationCase {
    const char* name;
    NavigationFlags flags;
    Labels mobile, desktop, moreDesktop, moreMobile;
};

class NavigationItemsTest : public ::testing::TestWithParam<NavigationCase> {};

TEST_P(NavigationItemsTest, EachViewOffersItsItems) {
    const NavigationCase& c = GetParam();
    const std::vector<NavigationItem> items = Navigation::getItems(c.flags);
    // Flags do not shorten the full list: an item that is not offered stays in it and is left out
    // only by the view filters. The fixed indexes used further down rely on this.
    ASSERT_EQ(items.size(), 9u);
    EXPECT_EQ(labelsOf(Navigation::itemsOfView(items, ViewMode::mobile)), c.mobile);
    // Laptop and desktop must give the same bar, so both are held against one expected list.
    EXPECT_EQ(labelsOf(Navigation::itemsOfView(items, ViewMode::laptop)), c.desktop);
    EXPECT_EQ(labelsOf(Navigation::itemsOfView(items, ViewMode::desktop)), c.desktop);
    EXPECT_EQ(labelsOf(Navigation::moreItems(items, ViewMode::desktop)), c.moreDesktop);
    EXPECT_EQ(labelsOf(Navigation::moreItems(items, ViewMode::mobile)), c.moreMobile);
}

using P = PageLabel;
// The closing lambda turns the name of a case into the suffix of its test name, so names must be
// unique and consist of letters and digits.
INSTANTIATE_TEST_SUITE_P(
    Cases, NavigationItemsTest,
    ::testing::Values(NavigationCase{"HostedWithoutProxiesOrLogs",
                                     {.hasProxies = false, .openLogs = false, .hosted = true},
                                     {P::dashboard, P::account, P::tools},
                                     {P::dashboard, P::account, P::requests, P::connections,
                                      P::tools},
                                     {P::profiles, P::resources},
                                     {P::profiles, P::requests, P::connections, P::resources}},
                      NavigationCase{"PlainWithProxiesAndLogs",
                                     {.hasProxies = true, .openLogs = true, .hosted = false},
                                     {P::dashboard, P::proxies, P::profiles, P::tools},
                                     {P::dashboard, P::proxies, P::profiles, P::requests,
                                      P::connections, P::logs, P::tools},
                                     {P::resources},
                                     {P::requests, P::connections, P::resources, P::logs}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(NavigationTest, ItemsCarryTheirDescriptionsAndKeep) {
    const std::vector<NavigationItem> items = Navigation::getItems({});
    EXPECT_FALSE(items[0].keep);
    EXPECT_EQ(items[0].icon, QStringLiteral("space_dashboard"));
    EXPECT_EQ(items[4].description, QStringLiteral("requestsDesc"));
    EXPECT_EQ(items[7].description, QStringLiteral("logsDesc"));
    // Outside the hosted edition the account page is offered nowhere.
    EXPECT_TRUE(items[1].modes.empty());
}

TEST(NavigationTest, APageNoLongerOfferedSelectsTheFirstItem) {
    // The logs setting was switched off while the logs page was shown.
    const auto items =
        Navigation::itemsOfView(Navigation::getItems({.hasProxies = true}), ViewMode::desktop);
    // The logs page is missing from the list, so the index falls back to 0. The proxies check
    // shows that 0 is not simply returned for every page: the list starts with dashboard, proxies,
    // which puts proxies at 1.
    EXPECT_EQ(NavigationState::of(PageLabel::logs, items, ViewMode::desktop, {}).currentIndex, 0);
    EXPECT_EQ(NavigationState::of(PageLabel::proxies, items, ViewMode::desktop, {}).currentIndex,
              1);
}

} // namespace
} // namespace app
