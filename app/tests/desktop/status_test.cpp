/*
 * Checks the queue of status messages and the text scale factor on a hand-driven clock, so no test
 * waits in real time. Messages go in through showNotifier, the front one is read back as the
 * current message, and it makes way for the next by timeout, by cancelling or by its action. The
 * scale tests call the clamping function directly, then watch a binding pass the factor on as the
 * theme setting changes.
 */
#include "desktop/status_manager.h"
#include "desktop/text_scale.h"
#include "providers/config/settings.h"
#include "support/chinese_texts.h"
#include "support/manual_timer_source.h"
#include "support/qt_text.h"

#include <gtest/gtest.h>

namespace app {
namespace {

using namespace std::chrono_literals;

// The timers are declared before the manager that uses them, so they are built first and destroyed
// last.
struct StatusFixture : ::testing::Test {
    test::ManualTimerSource timers;
    StatusManager status{timers};
    // How the rest of the client reaches it.
    StatusNotifier& notifier = status;
};

TEST_F(StatusFixture, MessagesAppearOneAfterAnotherForThreeSecondsEach) {
    notifier.showNotifier("one", std::nullopt);
    notifier.showNotifier("two", std::nullopt);
    notifier.showNotifier("three", std::nullopt);
    QStringList seen;
    for (int i = 0; i < 3; ++i) {
        seen << status.currentText();
        timers.advance(2999ms);
        EXPECT_EQ(status.currentText(), seen.back());
        timers.advance(1ms);
    }
    EXPECT_EQ(seen, (QStringList{"one", "two", "three"}));
    EXPECT_TRUE(status.currentId().isEmpty());
    // An empty queue must leave no timer armed.
    EXPECT_EQ(timers.pendingCount(), 0u);
}

TEST_F(StatusFixture, SwipingAwayShowsTheNextWithItsFullTime) {
    status.showNotifier("one");
    status.showNotifier("two");
    status.showNotifier("three");
    // "one" goes after 1 s of its 3 s. Had "two" inherited the running timer it would vanish at 3
    // s; with its own it lasts until 4 s.
    timers.advance(1s);
    status.cancelMessage(status.currentId());
    EXPECT_EQ(status.currentText(), "two");
    timers.advance(2999ms);
    EXPECT_EQ(status.currentText(), "two");
    timers.advance(1ms);
    EXPECT_EQ(status.currentText(), "three");
    EXPECT_EQ(status.displayed().size(), 1u);
}

TEST_F(StatusFixture, GenericFailureTextsAreOnlyLoggedWhateverTheBlanks) {
    test::speakChinese();
    status.showNotifier(" 操作失败，请稍后重试 ");
    status.showNotifier("无法连接服务器，请检查网络后重试");
    EXPECT_TRUE(status.currentId().isEmpty());
    EXPECT_EQ(status.queuedCount(), 0u);
    // Blanks are ignored when comparing with the failure texts, but a message that does get shown
    // keeps its own.
    status.showNotifier("  kept as written ");
    EXPECT_EQ(status.currentText(), "  kept as written ");
}

TEST_F(StatusFixture, TheActionRemovesItsMessageFirst) {
    // The handler records what is on show while it runs: "next" proves that "undo?" had already
    // left.
    QString shownWhenRun = "unset";
    auto run =
        std::make_shared<const std::function<void()>>([&] { shownWhenRun = status.currentText(); });
    status.showNotifier("undo?", MessageAction{"Undo", run});
    status.showNotifier("next");
    EXPECT_EQ(status.currentActionLabel(), "Undo");
    status.triggerAction(status.currentId());
    EXPECT_EQ(shownWhenRun, "next");
}

TEST(StatusManagerLifetime, GoingAwayLeavesNoTimer) {
    test::ManualTimerSource timers;
    {
        StatusManager status(timers);
        status.showNotifier("one");
        status.showNotifier("two");
    }
    EXPECT_EQ(timers.pendingCount(), 0u);
}

TEST(TextScaleTest, TheFactorIsClampedWhereverItComesFrom) {
    struct Case {
        TextScale setting;
        double platform;
        double expected;
    };
    // An enabled setting overrides the platform's factor, a disabled one leaves it in force (2.0
    // is ignored for 1.0), and both are held within 0.8 to 1.4.
    for (const Case c : {Case{{true, 2.0}, 1.0, 1.4}, Case{{true, 0.5}, 1.0, 0.8},
                         Case{{true, 1.1}, 1.0, 1.1}, Case{{false, 2.0}, 1.0, 1.0},
                         Case{{false, 1.0}, 1.6, 1.4}, Case{{false, 1.0}, 0.5, 0.8}}) {
        EXPECT_DOUBLE_EQ(effectiveTextScale(c.setting, c.platform), c.expected)
            << c.setting.enable << " " << c.setting.scale << " " << c.platform;
    }
    // Not a plain upper limit: 35 comes back smaller than 25 does.
    EXPECT_EQ(adjustedTopPadding(35, 100), 20);
    EXPECT_EQ(adjustedTopPadding(25, 100), 25);
}

TEST(TextScaleTest, TheThemeGetsTheScaleAtOnceAndOnEveryChange) {
    ProviderContainer container;
    std::vector<double> applied;
    TextScaleBinding binding(container, [&](double f) { applied.push_back(f); });
    container.notifier(themeSettingProvider)->update([](ThemeProps p) {
        p.textScale = {true, 3.0};
        return p;
    });
    container.notifier(themeSettingProvider)->update([](ThemeProps p) {
        p.pureBlack = true; // not the scale
        return p;
    });
    // 1.0 comes from building the binding and 1.4 from the clamped 3.0; the pureBlack change adds
    // no entry.
    EXPECT_EQ(applied, (std::vector<double>{1.0, 1.4}));
}

} // namespace
} // namespace app
