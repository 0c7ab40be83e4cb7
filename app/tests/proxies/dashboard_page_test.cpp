/*
 * Checks the dashboard's plain rules by direct calls and its state objects through a
 * ProviderContainer. The state tests write through the page, the cards or a notifier and read back
 * from the container, so the stored setting and the shown value are both checked. The memory
 * poller runs on the fixture's timers, which the test moves by hand, while replies arrive through
 * the event loop; each timer step is therefore followed by a runUntil.
 */
#include "controller/action_fixture.h"
#include "providers/config/settings.h"
#include "proxies/dashboard_page.h"

#include <QSignalSpy>

namespace app::test {
namespace {

using namespace app::proxies;

// The expected count is four per started 280 of width, with a floor of eight: 561 / 280 is just
// over 2, so three steps give 12, while 840 is exactly three steps and stays at 12.
TEST(DashboardRules, ColumnsStepByFourPer280OfWidthFromEight) {
    const std::vector<std::pair<double, int>> cases{{0, 8},    {280, 8},  {560, 8},  {561, 12},
                                                    {840, 12}, {841, 16}, {1400, 20}};
    for (const auto& [width, columns] : cases) {
        EXPECT_EQ(dashboardColumns(width), columns) << width;
    }
}

TEST(DashboardRules, TheVpnCardIsNeitherShownNorOffered) {
    const std::vector<DashboardWidget> stored{
        DashboardWidget::vpnButton, DashboardWidget::networkSpeed, DashboardWidget::memoryInfo};
    EXPECT_EQ(shownWidgets(stored), (std::vector<DashboardWidget>{DashboardWidget::networkSpeed,
                                                                  DashboardWidget::memoryInfo}));
    const std::vector<DashboardWidget> addable = addableWidgets(shownWidgets(stored));
    // Three are missing from the offer: the two cards already shown and vpnButton, which
    // shownWidgets dropped and addableWidgets must leave out by itself.
    EXPECT_EQ(addable.size(), EnumWire<DashboardWidget>::values.size() - 3);
    EXPECT_EQ(addable.front(), DashboardWidget::outboundModeV2);
    EXPECT_EQ(std::count(addable.begin(), addable.end(), DashboardWidget::vpnButton), 0);
    std::vector<DashboardWidget> all;
    for (const auto& entry : EnumWire<DashboardWidget>::values) {
        all.push_back(entry.value);
    }
    EXPECT_TRUE(addableWidgets(shownWidgets(all)).empty());
}

TEST(DashboardRules, OutboundModesByIndexAndName) {
    EXPECT_EQ(outboundModeNames(), (QStringList{"rule", "global", "direct"}));
    const std::pair<int, const char*> names[] = {
        {0, "rule"}, {1, "global"}, {2, "direct"}, {-1, "rule"}, {3, "rule"}};
    // Indexes outside 0 to 2 fall back to rule, whereas names are matched by exact case and an
    // unknown one gives no index.
    for (const auto& [index, name] : names) {
        EXPECT_EQ(outboundModeName(index), QLatin1String(name)) << index;
    }
    const std::pair<const char*, std::optional<int>> indexes[] = {
        {"rule", 0}, {"global", 1}, {"direct", 2}, {"Global", std::nullopt}, {"", std::nullopt}};
    for (const auto& [name, index] : indexes) {
        EXPECT_EQ(outboundModeIndex(QLatin1String(name)), index) << name;
    }
}

TEST(DashboardRules, TextsOfTheRunTimeAndTheCountryFlag) {
    EXPECT_EQ(runTimeText(std::nullopt), "00:00:00");
    EXPECT_EQ(runTimeText(0), "00:00:00");
    // 3725 seconds and 999 ms: the part of a second is cut off, not rounded up to 01:02:06.
    EXPECT_EQ(runTimeText((3600 + 2 * 60 + 5) * 1000 + 999), "01:02:05");
    EXPECT_EQ(runTimeText(int64_t(99 * 3600 + 59 * 60 + 59) * 1000), "99:59:59");
    EXPECT_EQ(runTimeText(int64_t(100) * 3600 * 1000), "99:59:59");
    EXPECT_EQ(countryFlag("us"), QStringLiteral("\U0001F1FA\U0001F1F8"));
    EXPECT_EQ(countryFlag("US"), countryFlag("us"));
    EXPECT_EQ(countryFlag("usa"), "usa");
    EXPECT_EQ(countryFlag(""), "");
    EXPECT_GT(clientResidentBytes(), 0);
}

TEST(DashboardPage, AnEmptyCardListIsNeverSaved) {
    ProviderContainer container;
    DashboardPageState page(container);
    const QStringList before = page.widgets();
    ASSERT_FALSE(before.isEmpty());
    QSignalSpy changed(&page, &DashboardPageState::widgetsChanged);
    page.save({});
    // A list of unknown names counts as empty too, so it must neither signal nor replace the
    // stored cards.
    page.save({QStringLiteral("nothing")});
    EXPECT_EQ(changed.size(), 0);
    EXPECT_EQ(page.widgets(), before);
    page.save({QStringLiteral("memoryInfo"), QStringLiteral("vpnButton")});
    EXPECT_EQ(changed.size(), 1);
    // Stored as given; shown without what this platform does not offer.
    EXPECT_EQ(container.read(appSettingProvider).dashboardWidgets.size(), 2u);
    EXPECT_EQ(page.widgets(), QStringList{QStringLiteral("memoryInfo")});
    EXPECT_FALSE(page.addable().contains(QStringLiteral("memoryInfo")));
}

TEST(DashboardPage, TheSwitchesChangeOnlyTheirOwnField) {
    ProviderContainer container;
    DashboardCardsState cards(container);
    NetworkProps network = container.read(networkSettingProvider);
    // A value the switch does not own, set first so that a write replacing the whole struct with
    // defaults would show.
    network.bypassDomain = {QStringLiteral("example.com")};
    container.notifier(networkSettingProvider)->setState(network);
    cards.setSystemProxy(false);
    EXPECT_FALSE(container.read(networkSettingProvider).systemProxy);
    EXPECT_EQ(container.read(networkSettingProvider).bypassDomain, network.bypassDomain);
    cards.setTun(true);
    cards.setTunStack(0);
    // Stack index 0 is gvisor; enable is still true after setTunStack, so the second write kept
    // the first.
    EXPECT_TRUE(container.read(patchClashConfigProvider).tun.enable);
    EXPECT_EQ(container.read(patchClashConfigProvider).tun.stack, TunStack::gvisor);
    EXPECT_TRUE(cards.tun());
}

class MemoryPollerTest : public ActionFixture {};

TEST_F(MemoryPollerTest, ClientAndCoreMemoryEveryTwoSecondsUntilTheCardGoes) {
    runConfig(QStringLiteral("proxies: []\n"));
    // The reader is static and outlives the test, so the last line puts an empty one back. A fixed
    // 1000 makes any surplus in bytes() the core's share.
    MemoryPoller::setClientMemoryReader([] { return int64_t(1000); });
    auto card = std::make_unique<MemoryPoller>(container());
    QSignalSpy polled(card.get(), &MemoryPoller::polled);
    timers().advance(std::chrono::milliseconds(0));
    ASSERT_TRUE(runUntil([&] { return polled.size() == 1; }));
    // The stand-in core reports its own resident memory.
    EXPECT_GT(card->bytes(), 1000);
    timers().advance(std::chrono::milliseconds(1999));
    // The condition cannot come true; the wait gives a poll sent too early 50 ms to arrive before
    // the count is checked.
    runUntil([] { return false; }, std::chrono::milliseconds(50));
    EXPECT_EQ(polled.size(), 1);
    timers().advance(std::chrono::milliseconds(1));
    ASSERT_TRUE(runUntil([&] { return polled.size() == 2; }));
    // Taken before the card goes: ten more seconds would hold five polls if its timer survived.
    const int memoryAsks = m_handler->count(ActionMethod::getMemory);
    card.reset();
    timers().advance(std::chrono::milliseconds(10000));
    runUntil([] { return false; }, std::chrono::milliseconds(50));
    EXPECT_EQ(m_handler->count(ActionMethod::getMemory), memoryAsks);
    MemoryPoller::setClientMemoryReader({});
}

} // namespace
} // namespace app::test
