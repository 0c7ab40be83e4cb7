/*
 * Drives the plan order page and the payment dialog against a fake panel, with the dialogs'
 * answers scripted by the test. An order page loads its payment methods, then runs one flow that
 * may ask questions, creates the order and opens the payment dialog. The tests read the outcome
 * from recorded dialogs, notices and the panel's orders. The payment dialog is also tested alone:
 * it starts a checkout and then polls the order's status on fake timers, which move when a test
 * advances them. Prices are in cents and texts are compared in Chinese, so the language is set
 * before the flows run.
 */
#include "account/payment_dialog_state.h"
#include "account/plan_order_view_state.h"

#include "account/account_fixture.h"
#include "support/chinese_texts.h"

#include <QClipboard>
#include <QElapsedTimer>
#include <QGuiApplication>
#include <gtest/gtest.h>

namespace app::account {
namespace {

using namespace std::chrono_literals;
using test::FakeV2BoardPanel;

// The base for both groups of tests here: each test body begins with a signed-in account and a
// loaded plan list. The account's own plan is 1, so ordering plan 1 counts as a renewal and
// ordering plan 2 as a change.
class PurchaseTest : public test::AccountFixture {
protected:
    void SetUp() override {
        AccountFixture::SetUp();
        initialize();
        // A fatal failure in SetUp makes GoogleTest skip the test body, so a failed sign-in shows
        // up here and not as a confusing mismatch later.
        ASSERT_TRUE(signIn());
        ASSERT_TRUE(test::await(m_session->refreshPlans()));
    }

    // Waits for the payment methods before handing the page out, because firstMethod reads them
    // without waiting.
    std::unique_ptr<PlanOrderViewState> orderPage(int64_t planId) {
        auto page = std::make_unique<PlanOrderViewState>();
        page->setPlanId(planId);
        test::await(page->loadMethodsFlow());
        return page;
    }
    std::vector<QString> dialogTitles() const {
        std::vector<QString> titles;
        for (const auto& dialog : m_feedback->dialogs) {
            titles.push_back(dialog.request.properties.value(QStringLiteral("title")).toString());
        }
        return titles;
    }
    // Answers the questions with yes and the payment dialog with paid.
    void answerEverything(bool questions, bool paid) {
        // The two answers are captured by copy, since the handler is called long after this
        // function has returned.
        m_feedback->answerDialog = [=](const CommonDialogRequest& request) {
            return std::optional<QVariant>(
                request.component == PlanOrderViewState::kPaymentDialog ? paid : questions);
        };
    }
    HostedPaymentMethod firstMethod(const PlanOrderViewState& page) {
        // value(0) gives a default-made method when the list is empty, where an index would be out
        // of bounds.
        return page.paymentMethods().value(0);
    }
};

TEST_F(PurchaseTest, QuestionsComeOnlyWhenDue) {
    test::speakChinese();
    // Cases run in order on one fixture, so each must leave no pending order behind for the next
    // one.
    const struct {
        const char* name;
        int64_t planId;
        bool pendingOrder;
        std::vector<QString> questions;
    } cases[] = {
        {"renewal", 1, false, {}},
        {"other plan", 2, false, {QStringLiteral("购买确认")}},
        {"renewal over a pending order", 1, true, {QStringLiteral("存在未完成订单")}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        m_feedback->dialogs.clear();
        if (c.pendingOrder) {
            m_panel.addOrder({.tradeNo = "OLD",
                              .email = test::kAccountEmail.toStdString(),
                              .planId = 1,
                              .period = "month_price"});
        }
        // Yes to the questions lets the flow reach payment; unpaid there ends it without
        // completing the order.
        answerEverything(true, false);
        auto page = orderPage(c.planId);
        test::await(page->createAndPayFlow(firstMethod(*page)));
        auto titles = dialogTitles();
        // Must be fatal: back() and pop_back() below are undefined on an empty list.
        ASSERT_FALSE(titles.empty());
        // The last dialog is the payment dialog.
        EXPECT_EQ(m_feedback->dialogs.back().request.component, PlanOrderViewState::kPaymentDialog);
        EXPECT_FALSE(m_feedback->dialogs.back().request.dismissible);
        // With the payment dialog removed, what remains is the questions in the order they were
        // asked; a plain renewal leaves an empty list.
        titles.pop_back();
        EXPECT_EQ(titles, c.questions);
        EXPECT_FALSE(page->paying());
        // An unpaid order stays pending; the next case starts clean.
        for (const auto& order : m_panel.orders()) {
            // Status 0 is a pending order. Left in place, it would raise the unfinished-order
            // question in the next case as well.
            if (order.status == 0) {
                test::await(m_api->cancelOrder(*m_session->authData(),
                                               QString::fromStdString(order.tradeNo)));
            }
        }
    }
}

TEST_F(PurchaseTest, ADeclinedQuestionCreatesNothing) {
    test::speakChinese();
    // No to the question must end the flow before an order exists: one dialog is recorded, and no
    // payment dialog follows it.
    answerEverything(false, false);
    auto page = orderPage(2);
    test::await(page->createAndPayFlow(firstMethod(*page)));
    EXPECT_EQ(dialogTitles(), std::vector<QString>{QStringLiteral("购买确认")});
    EXPECT_TRUE(m_panel.orders().empty());

    m_panel.addOrder({.tradeNo = "OLD", .email = test::kAccountEmail.toStdString(), .planId = 1});
    auto renewal = orderPage(1);
    test::await(renewal->createAndPayFlow(firstMethod(*renewal)));
    // Declining over a pending order leaves it as it was: still one order, still status 0, neither
    // cancelled nor replaced.
    EXPECT_EQ(m_panel.orders().size(), 1u);
    EXPECT_EQ(m_panel.orders().front().status, 0);
}

TEST_F(PurchaseTest, AProcessingOrderBlocksThePurchase) {
    test::speakChinese();
    m_panel.addOrder(
        {.tradeNo = "BUSY", .email = test::kAccountEmail.toStdString(), .planId = 1, .status = 1});
    // Every dialog would be answered with yes, so an empty dialog list proves that the flow
    // stopped at the status 1 order before asking anything.
    answerEverything(true, true);
    auto page = orderPage(1);
    test::await(page->createAndPayFlow(firstMethod(*page)));
    EXPECT_EQ(noticeTexts(), std::vector<QString>{QStringLiteral("已有订单正在开通，请稍后再试")});
    EXPECT_EQ(m_panel.orders().size(), 1u);
    EXPECT_TRUE(m_feedback->dialogs.empty());
    EXPECT_FALSE(page->paying());
}

TEST_F(PurchaseTest, APaidOrderRefreshesTheAccountAndClosesThePage) {
    test::speakChinese();
    answerEverything(true, true);
    auto page = orderPage(1);
    int closed = 0;
    QObject::connect(page.get(), &PlanOrderViewState::completed, [&] { ++closed; });
    // Signing in may already have requested this path, so the test compares with the count taken
    // just before the purchase.
    const int infoBefore = m_panel.requests("/api/v1/user/info");
    test::await(page->createAndPayFlow(firstMethod(*page)));
    EXPECT_EQ(closed, 1);
    EXPECT_EQ(noticeTexts(), std::vector<QString>{QStringLiteral("订单已支付并开通")});
    EXPECT_GT(m_panel.requests("/api/v1/user/info"), infoBefore);
    const auto& payment = m_feedback->dialogs.back().request.properties;
    EXPECT_EQ(payment.value(QStringLiteral("tradeNo")).toString(), QStringLiteral("T1"));
    EXPECT_EQ(payment.value(QStringLiteral("periodLabel")).toString(), QStringLiteral("月付"));
}

TEST_F(PurchaseTest, TheMethodsLeaveOutStripeCreditAndShowTheirFees) {
    test::speakChinese();
    // Set before the page is made, because orderPage loads the methods at once. The fee check is
    // 1000 cents times 3 percent, which is 30 cents or $0.30.
    m_panel.setPaymentMethods({{7, "Card", "StripeCredit"}, {8, "Alipay", "AlipayF2F", 0, 3}});
    auto page = orderPage(1);
    ASSERT_EQ(page->methods().size(), 1);
    const auto method = page->methods().front().toMap();
    EXPECT_EQ(method.value(QStringLiteral("id")).toLongLong(), 8);
    // 3 % of the $10 monthly price.
    EXPECT_EQ(method.value(QStringLiteral("feeLine")).toString(), QStringLiteral("• 手续费 $0.30"));
    // When filtering leaves nothing, the page has an empty list and no error text; an empty list
    // is a valid answer.
    m_panel.setPaymentMethods({{7, "Card", "StripeCredit"}});
    auto none = orderPage(1);
    EXPECT_TRUE(none->methods().isEmpty());
    EXPECT_EQ(none->error(), QString());
}

TEST_F(PurchaseTest, APlanPricedOnlyForTheResetPackStartsThere) {
    HostedPlan plan;
    plan.id = 9;
    // The reset pack is the one price set, so the page must pick that period by itself. 500 cents
    // appear as $5, without decimals for a whole amount.
    plan.resetPrice = 500;
    PlanOrderViewState page;
    page.setPlan(plan);
    EXPECT_EQ(page.period(), HostedPlanPeriod::reset);
    EXPECT_EQ(page.periods().front().toMap().value(QStringLiteral("price")).toString(),
              QStringLiteral("$5"));
}

class PaymentDialogTest : public PurchaseTest {
protected:
    // The checks are the order statuses the panel reports to successive status requests. A list
    // with the single entry 0 serves a whole run of polling, as the forty-tick test shows.
    std::unique_ptr<PaymentDialogState> dialogFor(std::vector<int64_t> checks) {
        m_panel.addOrder({.tradeNo = "PAY1",
                          .email = test::kAccountEmail.toStdString(),
                          .planId = 1,
                          .period = "month_price",
                          .checks = std::move(checks)});
        auto dialog = std::make_unique<PaymentDialogState>();
        dialog->setTradeNo(QStringLiteral("PAY1"));
        dialog->setTotalAmount(1000);
        dialog->setMethodId(1);
        // Collects the finished signals, so a test can tell no signal (empty) from one that
        // reports done (a single true).
        QObject::connect(dialog.get(), &PaymentDialogState::finished,
                         [this](bool done) { m_finished.push_back(done); });
        return dialog;
    }
    // One polling step: moves the fake clock by an interval, then waits until the status request
    // it started has been answered. Without the wait, the assertions could read the state from
    // before the answer.
    void tick(PaymentDialogState& dialog) {
        m_timers.advance(PaymentDialogState::kPollInterval);
        waitUntil([&] { return !dialog.checking(); });
    }
    std::vector<bool> m_finished;
};

TEST_F(PaymentDialogTest, ACheckoutUrlOpensAndStatusesOneThenThreeClose) {
    test::speakChinese();
    // Status 1 means paid but still being set up, so the first tick changes the message and
    // polling goes on. Status 3 ends it: finished is emitted with true and no timer stays pending.
    auto dialog = dialogFor({1, 3});
    EXPECT_EQ(dialog->payAmountText(), QStringLiteral("$10.00"));
    test::await(dialog->startCheckoutFlow());
    ASSERT_EQ(m_opened.size(), 1u);
    EXPECT_EQ(m_opened.front(), QUrl(QStringLiteral("https://pay.example/checkout")));
    EXPECT_TRUE(dialog->launched());
    EXPECT_TRUE(dialog->polling());
    tick(*dialog);
    EXPECT_EQ(dialog->statusMessage(), QStringLiteral("支付已确认，套餐正在开通中"));
    EXPECT_TRUE(m_finished.empty());
    tick(*dialog);
    EXPECT_EQ(m_finished, std::vector<bool>{true});
    EXPECT_FALSE(dialog->polling());
    EXPECT_EQ(m_timers.pendingCount(), 0u);
}

TEST_F(PaymentDialogTest, AScriptTargetIsCopiedNeverOpened) {
    test::speakChinese();
    // The panel's checkout target is outside data, so a script address must not reach the system's
    // opener. The user gets it on the clipboard instead.
    m_panel.setCheckout({1, "javascript:alert(document.cookie)"});
    auto dialog = dialogFor({0});
    test::await(dialog->startCheckoutFlow());
    EXPECT_TRUE(m_opened.empty());
    EXPECT_EQ(QGuiApplication::clipboard()->text(),
              QStringLiteral("javascript:alert(document.cookie)"));
    EXPECT_EQ(dialog->statusMessage(), QStringLiteral("无法打开支付应用，支付内容已复制"));
    // Paying by other means is still detected.
    EXPECT_TRUE(dialog->polling());
}

TEST_F(PaymentDialogTest, InlineCompletionThenTheNextCheckCloses) {
    test::speakChinese();
    // This checkout result reports completion directly and has no address to open. The dialog
    // still waits for a status check before it closes.
    m_panel.setCheckout({2, true});
    auto dialog = dialogFor({3});
    test::await(dialog->startCheckoutFlow());
    EXPECT_TRUE(m_opened.empty());
    EXPECT_EQ(dialog->statusMessage(), QStringLiteral("支付已确认，正在开通套餐"));
    tick(*dialog);
    EXPECT_EQ(m_finished, std::vector<bool>{true});
}

TEST_F(PaymentDialogTest, FortyTicksThenOnlyAManualCheck) {
    test::speakChinese();
    auto dialog = dialogFor({0});
    test::await(dialog->startCheckoutFlow());
    // Each tick makes one request, so forty ticks give forty. The checks find nothing and leave
    // the message empty.
    for (int i = 0; i < PaymentDialogState::kPollTicks; ++i) {
        tick(*dialog);
    }
    EXPECT_EQ(dialog->pollTicks(), 40);
    EXPECT_FALSE(dialog->polling());
    EXPECT_EQ(m_panel.requests("/api/v1/user/order/check"), 40);
    EXPECT_EQ(dialog->statusMessage(), QString());
    // Time passing after the last tick must not start another request; the count stays at 40.
    m_timers.advance(10s);
    EXPECT_EQ(m_panel.requests("/api/v1/user/order/check"), 40);
    // The manual check gets the same status 0 as the polls, but this time the user is told that no
    // payment was found.
    test::await(dialog->checkStatus(false));
    EXPECT_EQ(dialog->statusMessage(), QStringLiteral("暂未检测到支付结果，请完成支付后重试"));
    EXPECT_TRUE(m_finished.empty());
}

TEST_F(PaymentDialogTest, ACancelledOrderEndsPollingButStaysOpen) {
    test::speakChinese();
    // Status 2 is a cancelled order. Polling stops, but no finished signal is sent, so the message
    // stays on view.
    auto dialog = dialogFor({2});
    test::await(dialog->startCheckoutFlow());
    tick(*dialog);
    EXPECT_EQ(dialog->statusMessage(), QStringLiteral("订单已取消"));
    EXPECT_FALSE(dialog->polling());
    EXPECT_TRUE(m_finished.empty());
}

TEST_F(PaymentDialogTest, AFailedCheckoutCanBeTriedAgain) {
    test::speakChinese();
    // The panel refuses the checkout with a 400. Both launch flags must be down afterwards, or the
    // dialog would count as started and block another try.
    m_panel.setOverride("/api/v1/user/order/checkout",
                        FakeV2BoardPanel::Override{400, R"({"message":"支付方式不可用"})"});
    auto dialog = dialogFor({0});
    test::await(dialog->startCheckoutFlow());
    EXPECT_FALSE(dialog->launched());
    EXPECT_FALSE(dialog->launching());
    EXPECT_FALSE(dialog->polling());
    // The panel's refusal in its user-facing form.
    EXPECT_FALSE(dialog->statusMessage().isEmpty());
}

TEST_F(PaymentDialogTest, AZeroOrderHasNoFee) {
    auto dialog = dialogFor({0});
    // Replaces the 1000 cents set by dialogFor. The fee of 30 is ignored for a zero total: the
    // amount stays $0.00 instead of $0.30, and no fee line is shown.
    dialog->setTotalAmount(0);
    dialog->setFee(30);
    EXPECT_EQ(dialog->payAmountText(), QStringLiteral("$0.00"));
    EXPECT_EQ(dialog->feeText(), QString());
}

} // namespace
} // namespace app::account
