/*
 * Drives the invite, orders and store view states against a fake panel, checking both the texts
 * they show and the requests the panel received. The fixture signs in first; a test then changes
 * the panel, the dialog answer or the session, awaits a flow and reads the state. Flows that open
 * a dialog get their answer from answerDialog, which has to be set before the flow starts. The
 * last test needs none of this and checks the form rules alone.
 */
#include "account/invite_view_state.h"
#include "account/orders_view_state.h"
#include "account/store_view_state.h"

#include "account/account_fixture.h"
#include "support/chinese_texts.h"
#include "support/model_rows.h"

#include <QClipboard>
#include <QGuiApplication>
#include <gtest/gtest.h>

namespace app::account {
namespace {

using test::FakeV2BoardPanel;

// Signs in to a panel that has two invite codes and a commission overview. Of the figures in stat,
// the tests read 3 as invited users, 20 as the commission rate in percent and 2000 as the
// available commission in cents.
class SignedInTest : public test::AccountFixture {
protected:
    void SetUp() override {
        // The base set-up comes first, and the panel gets its invite data before the session is
        // initialised and signed in.
        AccountFixture::SetUp();
        FakeV2BoardPanel::Invite invite;
        invite.codes = {"FIRST", "SECOND"};
        invite.stat = {3, 9000, 1500, 20, 2000};
        for (int i = 0; i < 10; ++i) {
            invite.records.push_back({"R" + std::to_string(i), 125, 1'765'000'000});
        }
        // Larger than the ten records supplied, so a test can tell the total from the number of
        // rows received.
        invite.recordTotal = 25;
        m_panel.setInvite(test::kAccountEmail.toStdString(), invite);
        initialize();
        ASSERT_TRUE(signIn());
    }
    // The overview is not loaded by signing in alone as far as these tests rely on it, so those
    // that need codes or amounts call this first. A failed ASSERT leaves only this helper, not the
    // calling test, which carries on with the failure recorded.
    void loadInvite() {
        ASSERT_TRUE(test::await(m_session->refreshInvite()))
            << m_session->inviteErrorMessage().value_or(QString()).toStdString();
    }
};

// A restart while the panel cannot be reached: the store has no plans because it cannot ask,
// and says so instead of "No plans are currently available".
TEST_F(SignedInTest, TheStoreOfAnUnreachableServiceSaysSo) {
    // The panel stops before the new session starts, so that session's initialize cannot reach it.
    // The sign-in made in SetUp is what the new session finds.
    m_panel.stop();
    m_session->dispose();
    m_session = makeSession();
    test::await(m_session->initialize());
    // Guards the premise: with any other status the checks below would be testing a different
    // case.
    ASSERT_EQ(m_session->serviceAccessStatus(), HostedServiceAccessStatus::unavailable);
    StoreViewState store;
    EXPECT_EQ(store.error(), currentAppLocalizations().hostedStoreUnreachable());
    EXPECT_EQ(store.body(), QStringLiteral("error"));
}

TEST_F(SignedInTest, ATypedTransferOf12345SendsTheExactCents) {
    loadInvite();
    InviteViewState invite;
    m_feedback->answerDialog = [](const CommonDialogRequest& request) {
        EXPECT_EQ(request.component, InviteViewState::kTransferDialog);
        EXPECT_EQ(request.properties.value(QStringLiteral("available")).toLongLong(), 2000);
        // The dialog's answer is an amount in cents, not the typed text. 12.345 is 1234.5 cents,
        // and the half cent rounds up to 1235, which is within the 2000 available.
        return std::optional<QVariant>(
            CommissionForms::transferCents(QStringLiteral("12.345"), 2000));
    };
    test::await(invite.transferFlow());
    EXPECT_EQ(m_panel.lastParams("/api/v1/user/transfer"),
              (std::multimap<std::string, std::string>{{"transfer_amount", "1235"}}));
    EXPECT_EQ(noticeTexts().back(), QStringLiteral("Operation successful"));
    // The figures follow the reloaded overview.
    EXPECT_EQ(invite.availableCommission(), QStringLiteral("$7.65"));
}

TEST_F(SignedInTest, ACancelledTransferSendsNothing) {
    loadInvite();
    InviteViewState invite;
    // An answer of nullopt is how the dialog reports that it was cancelled.
    m_feedback->answerDialog = [](const CommonDialogRequest&) { return std::nullopt; };
    test::await(invite.transferFlow());
    EXPECT_EQ(m_panel.requests("/api/v1/user/transfer"), 0);
    EXPECT_TRUE(noticeTexts().empty());
}

// Two separate reasons lead to the same notice: withdrawals switched off although a method exists,
// and withdrawals open with an empty list of methods. Either way the user is told before any
// dialog appears.
TEST_F(SignedInTest, ClosedWithdrawalsOpenNoDialog) {
    const struct {
        const char* name;
        FakeV2BoardPanel::Json config;
    } cases[] = {
        {"closed",
         {{"currency_symbol", "$"}, {"withdraw_methods", {"alipay"}}, {"withdraw_close", 1}}},
        {"no methods",
         {{"currency_symbol", "$"},
          {"withdraw_methods", FakeV2BoardPanel::Json::array()},
          {"withdraw_close", 0}}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        m_panel.setUserConfig(c.config);
        // The changed configuration is on the panel only, so the session loads again before the
        // view state is used.
        loadInvite();
        InviteViewState invite;
        // The fixture lives through both cases. Without clearing, the second would also see the
        // notice of the first and the exact comparison would fail.
        m_feedback->notices.clear();
        test::await(invite.withdrawFlow());
        EXPECT_TRUE(m_feedback->dialogs.empty());
        EXPECT_EQ(noticeTexts(),
                  std::vector<QString>{QStringLiteral("No withdrawal methods are configured")});
    }
}

TEST_F(SignedInTest, AWithdrawalSendsTheChosenMethodAndTheTrimmedAccount) {
    loadInvite();
    InviteViewState invite;
    m_feedback->answerDialog = [](const CommonDialogRequest& request) {
        EXPECT_EQ(request.properties.value(QStringLiteral("methods")).toStringList(),
                  QStringList{QStringLiteral("alipay")});
        return std::optional<QVariant>(
            QVariantMap{{QStringLiteral("method"), QStringLiteral("alipay")},
                        {QStringLiteral("account"), QStringLiteral("  me@pay  ")}});
    };
    test::await(invite.withdrawFlow());
    EXPECT_EQ(m_panel.lastParams("/api/v1/user/ticket/withdraw"),
              (std::multimap<std::string, std::string>{{"withdraw_account", "me@pay"},
                                                       {"withdraw_method", "alipay"}}));
    EXPECT_EQ(noticeTexts().back(), QStringLiteral("Operation successful"));
}

TEST_F(SignedInTest, TheRecordsTabShowsTenRecordsAndTheTotalOf25) {
    // No loadInvite here: the records are fetched by the tab itself, so the state starts with no
    // rows and a total of 0.
    InviteViewState invite;
    EXPECT_EQ(invite.recordsShown(), QStringLiteral("empty"));
    EXPECT_EQ(invite.recordCount(), QStringLiteral("0 records"));
    invite.setTab(3);
    // Switching to the empty records tab loads them.
    EXPECT_TRUE(invite.commissionBusy());
    EXPECT_EQ(invite.recordsShown(), QStringLiteral("loading"));
    waitUntil([&] { return !invite.commissionBusy(); });
    EXPECT_EQ(invite.records().size(), 10);
    // The count is the panel's total of 25, not the 10 rows held.
    EXPECT_EQ(invite.recordCount(), QStringLiteral("25 records"));
    EXPECT_EQ(invite.records().front().toMap().value(QStringLiteral("amount")).toString(),
              QStringLiteral("+¥1.25"));
    // Back and forth loads nothing more.
    const int loads = m_panel.requests("/api/v1/user/invite/details");
    invite.setTab(0);
    invite.setTab(3);
    EXPECT_EQ(m_panel.requests("/api/v1/user/invite/details"), loads);
}

TEST_F(SignedInTest, TheSelectedCodeAndItsLink) {
    loadInvite();
    InviteViewState invite;
    // With nothing chosen yet, the first code in the panel's order is the current one.
    EXPECT_EQ(invite.currentCode(), QStringLiteral("FIRST"));
    invite.selectCode(QStringLiteral("SECOND"));
    EXPECT_EQ(invite.currentCode(), QStringLiteral("SECOND"));
    // Only the end of the link is compared, which is the part that has to follow the selected
    // code.
    EXPECT_TRUE(invite.currentLink().endsWith(QStringLiteral("/index.html?register=SECOND")))
        << invite.currentLink().toStdString();
    invite.copyLink();
    EXPECT_EQ(QGuiApplication::clipboard()->text(), invite.currentLink());
    EXPECT_EQ(noticeTexts().back(), QStringLiteral("Invitation link copied"));
    // A new code becomes the selected one.
    test::await(invite.createInviteCodeFlow());
    // The panel already holds two codes, and the one it creates is named CODE3. It replaces SECOND
    // as the selection although the user had picked that one.
    EXPECT_EQ(invite.currentCode(), QStringLiteral("CODE3"));
    EXPECT_EQ(invite.invitedUsers(), QStringLiteral("3 people"));
    EXPECT_EQ(invite.commissionRate(), QStringLiteral("20%"));
}

TEST_F(SignedInTest, OrdersFilterAndKeepTheirListOnAFailedReload) {
    test::speakChinese();
    m_panel.addOrder({.tradeNo = "2026121500001234567",
                      .email = test::kAccountEmail.toStdString(),
                      .planId = 4,
                      .period = "year_price",
                      .totalAmount = 1250,
                      .status = 3});
    // Differs from the first order in plan and status, which lets the query below single it out.
    m_panel.addOrder(
        {.tradeNo = "SHORT", .email = test::kAccountEmail.toStdString(), .planId = 5, .status = 7});
    OrdersViewState orders;
    // Before the first refresh the list is "empty". That is a different state from "noResults",
    // which needs loaded orders that the query rules out.
    EXPECT_EQ(orders.shown(), QStringLiteral("empty"));
    test::await(orders.refreshFlow());
    ASSERT_EQ(orders.shown(), QStringLiteral("list"));
    // The row as the cards and the table read it, by its roles.
    const QVariantMap first = test::rowOf(*orders.model(), 0);
    EXPECT_EQ(first.value(QStringLiteral("tradeNo")).toString(),
              QStringLiteral("2026121500001234567"));
    // The short form keeps the first eight and the last four characters, with three dots between
    // them.
    EXPECT_EQ(first.value(QStringLiteral("shortTradeNo")).toString(),
              QStringLiteral("20261215...4567"));
    EXPECT_EQ(first.value(QStringLiteral("amount")).toString(), QStringLiteral("¥12.50"));
    EXPECT_EQ(first.value(QStringLiteral("badge")).toString(), QStringLiteral("已完成"));
    EXPECT_EQ(first.value(QStringLiteral("period")).toString(), QStringLiteral("年付"));
    // A completed order's own colours, the tint keeping its faint alpha.
    EXPECT_EQ(first.value(QStringLiteral("badgeTone")).toString(), QStringLiteral("fixed"));
    EXPECT_EQ(first.value(QStringLiteral("badgeColor")).value<QColor>(), QColor(0x00, 0xC1, 0x94));
    // The same green as the text, with an alpha of 24 out of 255.
    EXPECT_EQ(first.value(QStringLiteral("badgeBackground")).value<QColor>(),
              QColor(0x00, 0xC1, 0x94, 0x18));
    // The query matches the displayed plan name rather than the order number, and the spaces
    // around it do not prevent the match. Only the order with plan 5 remains.
    orders.setQuery(QStringLiteral(" 套餐 #5 "));
    EXPECT_EQ(orders.filtered().size(), 1);
    orders.setQuery(QStringLiteral("nothing"));
    EXPECT_EQ(orders.shown(), QStringLiteral("noResults"));
    // The query is cleared before the failing reload. Otherwise the state could be "noResults",
    // which would say nothing about whether the orders were kept.
    orders.setQuery(QString());
    m_panel.setOverride("/api/v1/user/order/fetch", FakeV2BoardPanel::Override{500, "{}"});
    test::await(orders.refreshFlow());
    // A failed reload sets the error and shows it as a notice, but the orders already loaded stay
    // on screen. The "error" state is seen in the tests below, where no orders had been loaded.
    EXPECT_EQ(orders.shown(), QStringLiteral("list"));
    EXPECT_FALSE(orders.error().isEmpty());
    EXPECT_EQ(noticeTexts().back(), orders.error());
}

TEST_F(SignedInTest, OrdersWithoutASignInAskForOne) {
    test::speakChinese();
    // The logout undoes the sign-in from SetUp, so the refresh runs without an account. It still
    // completes, and it reports the missing sign-in as an error instead of showing an empty list.
    test::await(m_session->logout());
    OrdersViewState orders;
    test::await(orders.refreshFlow());
    EXPECT_EQ(orders.shown(), QStringLiteral("error"));
    EXPECT_EQ(orders.error(), QStringLiteral("请先登录后查看订单"));
}

// Restarted while the panel cannot be reached, the kept sign-in is not a signed-out account.
TEST_F(SignedInTest, OrdersOfAnUnreachableServiceSaySo) {
    m_panel.stop();
    m_session->dispose();
    m_session = makeSession();
    test::await(m_session->initialize());
    // Makes sure the session is in the unreachable state and not signed out, since the two lead to
    // different messages for the same "error" view.
    ASSERT_EQ(m_session->serviceAccessStatus(), HostedServiceAccessStatus::unavailable);
    OrdersViewState orders;
    test::await(orders.refreshFlow());
    EXPECT_EQ(orders.shown(), QStringLiteral("error"));
    EXPECT_EQ(orders.error(), currentAppLocalizations().hostedOrdersUnreachable());
}

// Takes one plan through three stocks: 3 left, none left, and no limit given. A capacity of 0
// means sold out, while a device limit of 0 means unlimited, so zero must not be treated alike in
// both fields.
TEST_F(SignedInTest, StoreCards) {
    test::speakChinese();
    HostedPlan plan;
    plan.id = 4;
    plan.transferEnable = 200;
    plan.deviceLimit = 0;
    plan.capacityLimit = 3;
    plan.monthPrice = 100;
    auto card = StoreViewState::planCard(plan);
    EXPECT_TRUE(card.value(QStringLiteral("buyable")).toBool());
    EXPECT_EQ(card.value(QStringLiteral("capacityLine")).toString(), QStringLiteral("仅剩 3 份"));
    EXPECT_EQ(card.value(QStringLiteral("defaults")).toStringList(),
              (QStringList{QStringLiteral("200 GB 流量"), QStringLiteral("不限制设备在线数"),
                           QStringLiteral("不限速高速网络")}));
    plan.capacityLimit = 0;
    card = StoreViewState::planCard(plan);
    EXPECT_TRUE(card.value(QStringLiteral("soldOut")).toBool());
    EXPECT_FALSE(card.value(QStringLiteral("buyable")).toBool());
    EXPECT_EQ(card.value(QStringLiteral("buyLabel")).toString(), QStringLiteral("已售罄"));
    // A missing capacity means no stock line and not sold out. The card still cannot be bought,
    // because the month price was the only price this test had set.
    plan.capacityLimit = std::nullopt;
    plan.monthPrice = std::nullopt;
    card = StoreViewState::planCard(plan);
    EXPECT_FALSE(card.value(QStringLiteral("buyable")).toBool());
    EXPECT_EQ(card.value(QStringLiteral("buyLabel")).toString(), QStringLiteral("选择"));
    EXPECT_EQ(card.value(QStringLiteral("capacityLine")).toString(), QString());
}

// Needs no panel or session, but loads English itself because the error texts are localised and
// other tests switch the language to Chinese.
TEST(CommissionFormsRules, TransferDialogInput) {
    AppLocalizations::load(Locale(QStringLiteral("en")));
    EXPECT_EQ(CommissionForms::prefill(0), QStringLiteral("0.00"));
    EXPECT_EQ(CommissionForms::prefill(1234), QStringLiteral("12.34"));
    // The limit itself is allowed: 12.34 is exactly 1234 cents. One cent more gives 1235, and the
    // result is -1 instead of an amount cut down to the limit.
    EXPECT_EQ(CommissionForms::transferCents(QStringLiteral("12.34"), 1234), 1234);
    EXPECT_EQ(CommissionForms::transferCents(QStringLiteral("12.35"), 1234), -1);
    // Zero is refused even when it equals the available amount, so the prefilled "0.00" cannot be
    // submitted.
    EXPECT_EQ(CommissionForms::transferError(QStringLiteral("0.00"), 0),
              QStringLiteral("Enter a valid amount"));
    // An account made only of spaces counts as empty.
    EXPECT_EQ(CommissionForms::accountError(QStringLiteral("   ")),
              QStringLiteral("Enter a withdrawal account"));
}

} // namespace
} // namespace app::account
