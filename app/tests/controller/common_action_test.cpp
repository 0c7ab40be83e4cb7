#include "action_fixture.h"
#include "controller/common_action.h"
#include "hosted/site/hosted_config_runtime.h"
#include "providers/app/flags.h"
#include "providers/config/settings.h"
#include "providers/state/proxies_state.h"
#include "support/log_lines.h"

namespace app::test {
namespace {

class CommonActionTest : public ActionFixture {
protected:
    void SetUp() override {
        ActionFixture::SetUp();
        action = container().read(commonActionProvider);
    }
    Mode mode() { return container().read(patchClashConfigProvider).mode; }
    void setMode(Mode mode) {
        container().notifier(patchClashConfigProvider)->update([mode](PatchClashConfig c) {
            c.mode = mode;
            return c;
        });
    }
    // Replaces the release lookup with a fixed answer; an empty optional stands for no newer
    // release.
    void releaseIs(std::optional<Json> release) {
        action->setReleaseCheck(
            [release]() -> QCoro::Task<std::optional<Json>> { co_return release; });
    }
    static Json release() {
        Json r;
        r["tag_name"] = "v9.0.0";
        // HTML tags and list marks are put in on purpose, to show that the notes reach the dialog
        // unrendered.
        r["body"] = "- <b>bold</b> fix\n- second";
        return r;
    }

    std::shared_ptr<CommonAction> action;
};

TEST_F(CommonActionTest, ModeCyclesThroughAllThreeOutsideHostedModeAndTwoInIt) {
    const std::vector<Mode> expected{Mode::global, Mode::direct, Mode::rule};
    // The third step returns to rule, which closes the cycle: rule, global, direct, rule.
    for (Mode next : expected) {
        action->updateMode();
        EXPECT_EQ(mode(), next);
    }
    HostedSiteConfig::Values values;
    values.enabled = true;
    hostedConfig().configure(HostedSiteConfig(values));
    setMode(Mode::direct);
    action->updateMode();
    setMode(Mode::global);
    action->updateMode();
    // Reset before the checks, since this configuration is process-wide and would otherwise reach
    // later tests.
    hostedConfig().configure(HostedSiteConfig());
    // The hosted switch goes through the mode command, which guards GLOBAL's selection.
    EXPECT_EQ(m_lifecycle.modeChanges, (std::vector<Mode>{Mode::global, Mode::rule}));
    // Still the value from the last setMode(): the switch to rule was only requested from the
    // lifecycle and not written here.
    EXPECT_EQ(mode(), Mode::global);
}

TEST_F(CommonActionTest, RunTimeFollowsTheStartTimeAndClearsTheStartedFlag) {
    // Dividing by 1000 brings the clock's base to the unit of the start time. A start 1500 before
    // now gives a run time of 1500.
    m_lifecycle.started = ClockedContainer::kBase / 1000 - 1500;
    action->updateRunTime();
    EXPECT_EQ(container().read(runTimeProvider), 1500);
    m_lifecycle.started.reset();
    action->updateRunTime();
    EXPECT_EQ(container().read(runTimeProvider), std::nullopt);
    EXPECT_FALSE(container().read(isStartProvider));
}

TEST_F(CommonActionTest, TrafficPollSkipsADisconnectedCoreAndATickWhileTheLastRuns) {
    startCore();
    container().notifier(initProvider)->setState(true);
    container().notifier(coreStatusProvider)->setState(CoreStatus::disconnected);
    await(action->updateTraffic());
    // Checked before the connected part, as the counter is never reset and would mix the two.
    EXPECT_EQ(m_handler->count(ActionMethod::getTraffic), 0);

    container().notifier(coreStatusProvider)->setState(CoreStatus::connected);
    // The first poll runs at once until it waits for the core. The second call finds it unfinished
    // and returns without asking, so one request and one traffic point are expected.
    auto first = action->updateTraffic();
    auto second = action->updateTraffic();
    await(std::move(first));
    await(std::move(second));
    EXPECT_EQ(m_handler->count(ActionMethod::getTraffic), 1);
    EXPECT_EQ(m_handler->count(ActionMethod::getTotalTraffic), 1);
    EXPECT_EQ(container().read(trafficsProvider).size(), 1u);

    // The core now refuses the request. The poll logs this instead of throwing, and adds no point
    // to the history.
    m_handler->refused.insert(ActionMethod::getTraffic);
    await(action->updateTraffic());
    EXPECT_EQ(container().read(trafficsProvider).size(), 1u);
    EXPECT_TRUE(logged("[NETWORK] traffic update failed: "));
    // The failed poll left nothing behind that would skip the next one.
    m_handler->refused.clear();
    await(action->updateTraffic());
    EXPECT_EQ(container().read(trafficsProvider).size(), 2u);
}

TEST_F(CommonActionTest, APollStillWaitingOnTheCoreWhenTheActionGoesTouchesNothingAfter) {
    startCore();
    container().notifier(coreStatusProvider)->setState(CoreStatus::connected);
    // A separate instance and not the container's, because the container would keep its own alive
    // and reset() would destroy nothing.
    auto leaving = std::make_shared<CommonAction>(container());
    auto poll = leaving->updateTraffic();
    // The action goes while its poll waits for an answer. The request has already been sent, so
    // the count is 1, but the answer must not reach the traffic history.
    leaving.reset();
    await(std::move(poll));
    EXPECT_EQ(m_handler->count(ActionMethod::getTraffic), 1);
    EXPECT_EQ(container().read(trafficsProvider).size(), 0u);
}

TEST_F(CommonActionTest, TheReleaseDialogShowsNotesAsPlainTextAndDontRemindTurnsTheCheckOff) {
    releaseIs(release());
    // Answering false presses the cancel button, which in the automatic check means "Don't remind
    // again".
    m_feedback->answerMessage = [](const MessageRequest&) { return false; };
    await(action->autoCheckUpdate());
    ASSERT_EQ(m_feedback->messages.size(), 1u);
    // Refers into the recorded list, so it is used only before the next check, which could grow
    // the list and move its entries.
    const MessageRequest& shown = m_feedback->messages[0].request;
    EXPECT_EQ(shown.title, QStringLiteral("Discover the new version"));
    EXPECT_EQ(shown.confirmText, QStringLiteral("Go to download"));
    EXPECT_EQ(shown.cancelText, QStringLiteral("Don't remind again"));
    // The tag comes first, then an empty line, then each note line followed by a space and a line
    // break. The b tags stay as they are.
    EXPECT_EQ(shown.message, QStringLiteral("v9.0.0 \n\n- <b>bold</b> fix \n- second \n"));
    EXPECT_FALSE(container().read(appSettingProvider).autoCheckUpdate);
    // Switched off, the start-up check asks nothing more.
    await(action->autoCheckUpdate());
    EXPECT_EQ(m_feedback->messages.size(), 1u);
}

TEST_F(CommonActionTest, AUsersCheckCancelledChangesNothingAndConfirmedOpensTheReleasePage) {
    m_feedback->answerMessage = [](const MessageRequest&) { return false; };
    // The second argument marks a check the user asked for. Cancelling then means just that, and
    // the automatic check stays on.
    await(action->checkUpdateResultHandle(release(), true));
    EXPECT_EQ(m_feedback->messages.back().request.cancelText, QStringLiteral("Cancel"));
    EXPECT_TRUE(container().read(appSettingProvider).autoCheckUpdate);
    EXPECT_TRUE(m_opened.empty());

    m_feedback->answerMessage = [](const MessageRequest&) { return true; };
    await(action->checkUpdateResultHandle(release(), true));
    // Without a configured release page there is nothing to open, so the expected count follows
    // the address.
    EXPECT_EQ(m_opened.size(), projectLatestReleaseUrl().isEmpty() ? 0u : 1u);
}

TEST_F(CommonActionTest, NoNewerReleaseIsSaidOnlyWhenTheUserAsked) {
    m_feedback->answerMessage = [](const MessageRequest&) { return true; };
    releaseIs(std::nullopt);
    // The automatic check stays silent when there is nothing new; the same result is shown as a
    // message once the user has asked.
    await(action->autoCheckUpdate());
    EXPECT_TRUE(m_feedback->messages.empty());
    await(action->checkUpdateResultHandle(std::nullopt, true));
    ASSERT_EQ(m_feedback->messages.size(), 1u);
    EXPECT_EQ(m_feedback->messages[0].request.title, QStringLiteral("Check for updates"));
    EXPECT_EQ(m_feedback->messages[0].request.message,
              QStringLiteral("The current application is already the latest version"));
}

} // namespace
} // namespace app::test
