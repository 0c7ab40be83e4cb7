/*
 * Checks the account screens' rules as direct calls that turn values into texts, numbers and
 * flags. Many tests walk a table of cases with EXPECT checks, so one failing row does not hide the
 * rows after it. The language is shared state: the fixture loads English before each test, and a
 * test that compares Chinese texts switches the language first. Today's date is passed in as an
 * argument, so the reset results do not depend on the day of the run.
 */
#include "account/account_rules.h"

#include "l10n/l10n.h"
#include "support/chinese_texts.h"

#include <QTimeZone>
#include <gtest/gtest.h>

namespace app::account {
namespace {

class AccountRules : public ::testing::Test {
protected:
    // GoogleTest builds a new fixture for each test, so English is loaded again even after a test
    // that switched to Chinese.
    AccountRules() { AppLocalizations::load(Locale(QStringLiteral("en"))); }
};

// Splits used over both directions without losing the odd byte: used = 1 gives upload 0 and
// download 1, so their sum is still used.
HostedSubscription subscription(int64_t total, int64_t used, int64_t resetDay = 0) {
    HostedSubscription s;
    s.transferEnable = total;
    s.upload = used / 2;
    s.download = used - used / 2;
    s.resetDay = resetDay;
    return s;
}

// The step to the next unit comes at exactly 1024. A whole result loses its decimals (1G, not
// 1.00G), while 1.50K keeps its last zero. T is the last unit, so 2048 times 1024^4 stays 2048T.
// The LL suffix makes that product 64 bits wide from the first factor on.
TEST_F(AccountRules, TrafficTextDividesAtMostFourTimesAndDropsOnlyAZeroRun) {
    const std::pair<int64_t, const char*> cases[] = {
        {0, "0B"},
        {1023, "1023B"},
        {1024, "1K"},
        {1536, "1.50K"},
        {1073741824, "1G"},
        {1288490189, "1.20G"},
        {1024LL * 1024 * 1024 * 1024 * 2048, "2048T"},
    };
    for (const auto& [bytes, text] : cases) {
        EXPECT_EQ(formatSubscriptionTraffic(bytes), QString::fromLatin1(text)) << bytes;
    }
}

// The fraction is what is left over the total: (200 - 1) / 200 = 0.995, shown as 100 percent. A
// total of zero and a use above the total both have to give 0, not a division by zero or a
// negative share.
TEST_F(AccountRules, RemainingShowsWhatIsLeftRoundedHalfAway) {
    const struct {
        HostedSubscription s;
        int percent;
        double fraction;
    } cases[] = {
        {subscription(0, 0), 0, 0},           // no traffic at all
        {subscription(100, 150), 0, 0},       // more used than bought
        {subscription(200, 1), 100, 0.995},   // 99.5 % left rounds up
        {subscription(1000, 125), 88, 0.875}, // 87.5 → 88
        {subscription(1000, 1000), 0, 0},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(remainingPercent(c.s), c.percent) << c.s.transferEnable << " " << c.s.upload;
        EXPECT_DOUBLE_EQ(remainingFraction(c.s), c.fraction);
    }
}

// A reset day past the month's end runs over into the next month instead of stopping at its last
// day. From 10 April, day 31 counts as 1 May: 20 days to 30 April and one more make 21. Day 0
// means there is no reset day, so there is no count either.
TEST_F(AccountRules, TheNextResetCarriesIntoTheFollowingMonth) {
    test::speakChinese();
    const struct {
        int64_t resetDay;
        QDate today;
        std::optional<int64_t> days;
    } cases[] = {
        {15, {2026, 5, 15}, 31},                                  // on the day itself: a month away
        {15, {2026, 5, 14}, 1},          {31, {2026, 4, 10}, 21}, // April has no 31st: 1 May
        {31, {2026, 4, 30}, 1},                                   // 1 May again
        {31, {2026, 12, 31}, 31},                                 // 31 January next year
        {30, {2027, 2, 1}, 29},                                   // day 30 of February is 2 March
        {1, {2026, 12, 20}, 12},                                  // January of the next year
        {0, {2026, 5, 1}, std::nullopt},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(daysUntilReset(c.resetDay, c.today), c.days)
            << c.resetDay << " " << c.today.toString(Qt::ISODate).toStdString();
    }
    // The description has to agree with the count above: 14 May to day 15 is one day, and day 0
    // falls back to a text without a number.
    EXPECT_EQ(subscriptionResetDescription(subscription(1, 0, 15), QDate(2026, 5, 14)),
              QStringLiteral("流量在 1 日后重置"));
    EXPECT_EQ(subscriptionResetDescription(subscription(1, 0, 0), QDate(2026, 5, 14)),
              QStringLiteral("流量周期自动重置"));
}

// The moment is built in local time and printed in local time, so the expected text is the same in
// any time zone. Both arguments are seconds since the epoch.
TEST_F(AccountRules, ExpiryPrefersTheSubscriptionThenTheAccount) {
    const QDateTime at(QDate(2026, 7, 1), QTime(8, 30, 5));
    const int64_t seconds = at.toSecsSinceEpoch();
    EXPECT_EQ(expiryLine(seconds, 0), QStringLiteral("2026-07-01 08:30:05"));
    EXPECT_EQ(expiryLine(0, seconds), QStringLiteral("2026-07-01 08:30:05"));
    // Zero and negative values both count as no expiry date, so neither may be printed as a date
    // around 1970.
    EXPECT_EQ(expiryLine(-1, 0), QStringLiteral("Long term effective"));
}

// An empty optional means the field is accepted. A blank password yields the field's own label as
// its error, and the minimum of 8 characters holds for registration and reset but not for login,
// where "abc" passes.
TEST_F(AccountRules, FieldValidatorsByMode) {
    const struct {
        AccountMode mode;
        const char* value;
        std::optional<QString> error;
    } cases[] = {
        {AccountMode::login, "   ", QStringLiteral("Password")},
        {AccountMode::login, "abc", std::nullopt},
        {AccountMode::registration, "abc",
         QStringLiteral("Password must be at least 8 characters")},
        {AccountMode::reset, "1234567", QStringLiteral("Password must be at least 8 characters")},
        {AccountMode::reset, "12345678", std::nullopt},
        // Counted as typed, spaces included.
        {AccountMode::registration, " 123456 ", std::nullopt},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(passwordError(QString::fromLatin1(c.value), c.mode), c.error) << c.value;
    }
    EXPECT_EQ(requiredError(QStringLiteral("  "), QStringLiteral("Email")),
              QStringLiteral("Email"));
    EXPECT_EQ(requiredError(QStringLiteral(" a "), QStringLiteral("Email")), std::nullopt);
    EXPECT_EQ(confirmationError(QStringLiteral("12345678"), QStringLiteral("12345679"),
                                AccountMode::registration),
              QStringLiteral("Passwords do not match"));
    // Two empty fields are equal, yet they must still give the required error and not pass as a
    // match.
    EXPECT_EQ(confirmationError({}, {}, AccountMode::registration), QStringLiteral("Password"));
}

// Without a guest configuration, email verification is asked for and the other two are not. A
// reset asks for it even though strict turns it off, and ignores the forced invitation, but still
// follows the browser verification setting.
TEST_F(AccountRules, FormRequirementsFollowTheGuestConfiguration) {
    HostedGuestConfig strict;
    strict.isEmailVerify = false;
    strict.isInviteForce = true;
    strict.isRecaptcha = true;
    const struct {
        AccountMode mode;
        std::optional<HostedGuestConfig> guest;
        FormRequirements expected;
    } cases[] = {
        {AccountMode::registration, std::nullopt, {true, false, false}},
        {AccountMode::registration, strict, {false, true, true}},
        {AccountMode::reset, strict, {true, false, true}},
        {AccountMode::reset, std::nullopt, {true, false, false}},
    };
    for (const auto& c : cases) {
        const auto r = formRequirements(c.mode, c.guest);
        EXPECT_EQ(r.emailVerification, c.expected.emailVerification);
        EXPECT_EQ(r.invitationRequired, c.expected.invitationRequired);
        EXPECT_EQ(r.browserVerification, c.expected.browserVerification);
    }
}

// Amounts are in cents. The compact form drops the decimals of a whole amount (500 becomes ¥5) but
// keeps two otherwise, and the fixed form has two in each case.
TEST_F(AccountRules, MoneyInBothForms) {
    // A currency symbol of nothing but spaces counts as missing and gives the default.
    const QString yen = currencySymbol(QStringLiteral("  "));
    EXPECT_EQ(yen, QStringLiteral("¥"));
    EXPECT_EQ(moneyCompact(500, yen), QStringLiteral("¥5"));
    EXPECT_EQ(moneyCompact(990, yen), QStringLiteral("¥9.90"));
    EXPECT_EQ(moneyCompact(0, yen), QStringLiteral("¥0"));
    EXPECT_EQ(moneyFixed(500, yen), QStringLiteral("¥5.00"));
    EXPECT_EQ(moneyFixed(1250, QStringLiteral("$")), QStringLiteral("$12.50"));
    EXPECT_EQ(moneyFixed(123456789, yen), QStringLiteral("¥1234567.89"));
    // The whole part of -5 cents is 0, which carries no sign, so the minus has to be kept apart
    // from the division by 100.
    EXPECT_EQ(moneyFixed(-5, yen), QStringLiteral("¥-0.05"));
}

// Halves of a cent round up from the typed digits: 5e-3 is 0.5 cents and gives 1, while 4e-3 gives
// 0. Spaces around the number, a leading plus and an exponent are accepted, but a decimal comma is
// not. Zero with a huge exponent is still 0, whereas 1e17 would need 10^19 cents, above the 64-bit
// limit of about 9.2 * 10^18.
TEST_F(AccountRules, TypedAmountsBecomeCentsFromTheirDecimalText) {
    const std::pair<const char*, std::optional<int64_t>> cases[] = {
        {"12.345", 1235}, // a double would give 1234
        {"12.344", 1234},
        {"1.005", 101}, // likewise: 100.49999… as a double
        {" 0.5 ", 50},
        {".25", 25},
        {"3.", 300},
        {"+7", 700},
        {"-1.5", -150},
        {"1e2", 10000},
        {"1.2345E1", 1235},
        {"5e-3", 1},
        {"4e-3", 0},
        {"0e999999999", 0},
        {"", std::nullopt},
        {".", std::nullopt},
        {"abc", std::nullopt},
        {"1,5", std::nullopt},
        {"1e400", std::nullopt}, // beyond a finite double
        {"1e17", std::nullopt},  // cents beyond 64 bits
        {"inf", std::nullopt},
        {"nan", std::nullopt},
    };
    for (const auto& [text, cents] : cases) {
        EXPECT_EQ(parseAmountCents(QString::fromLatin1(text)), cents) << text;
    }
}

// The limit is compared after rounding and is inclusive: 12.345 becomes 1235 and passes with 1235
// available, while 12.36 becomes 1236 and is refused. An amount that rounds to zero, such as
// 0.001, is refused like a typed 0, even when nothing is available.
TEST_F(AccountRules, TransferAmountsArePositiveAndWithinTheCommission) {
    const struct {
        const char* text;
        int64_t available;
        std::optional<int64_t> cents;
    } cases[] = {
        {"12.345", 1235, 1235},        {"12.344", 1300, 1234},        {"12.36", 1235, std::nullopt},
        {"12.35", 1235, 1235},         {"0.00", 0, std::nullopt},     {"0", 1000, std::nullopt},
        {"-1", 1000, std::nullopt},    {"0.001", 1000, std::nullopt}, {"x", 1000, std::nullopt},
        {"1e308", 1000, std::nullopt},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(validTransferAmount(QString::fromLatin1(c.text), c.available), c.cents) << c.text;
    }
}

// A banned account gets a single button and no way to dismiss the prompt or reach the store. The
// other statuses in the table can be put off and lead to the store, differing only in title and
// confirm text.
TEST_F(AccountRules, ServiceAccessPromptTable) {
    test::speakChinese();
    const auto banned = serviceAccessPrompt(HostedServiceAccessStatus::banned);
    EXPECT_EQ(banned.title, QStringLiteral("账户不可用"));
    EXPECT_EQ(banned.confirmText, QStringLiteral("知道了"));
    EXPECT_FALSE(banned.cancelText);
    EXPECT_FALSE(banned.dismissible);
    EXPECT_FALSE(banned.opensStore);
    const struct {
        HostedServiceAccessStatus status;
        const char* title;
        const char* confirm;
    } cases[] = {
        {HostedServiceAccessStatus::noPlan, "暂无有效套餐", "购买套餐"},
        {HostedServiceAccessStatus::expired, "套餐已到期", "续费套餐"},
        {HostedServiceAccessStatus::depleted, "套餐流量已用尽", "续费套餐"},
        {HostedServiceAccessStatus::unauthenticated, "套餐暂不可用", "购买套餐"},
    };
    for (const auto& c : cases) {
        const auto prompt = serviceAccessPrompt(c.status);
        EXPECT_EQ(prompt.title, QString::fromUtf8(c.title));
        EXPECT_EQ(prompt.confirmText, QString::fromUtf8(c.confirm));
        EXPECT_EQ(prompt.cancelText, QStringLiteral("稍后"));
        EXPECT_TRUE(prompt.dismissible);
        EXPECT_TRUE(prompt.opensStore);
    }
    // An unavailable status must stay quiet at start just as an active one does.
    EXPECT_FALSE(promptsAtStart(HostedServiceAccessStatus::active));
    EXPECT_FALSE(promptsAtStart(HostedServiceAccessStatus::unavailable));
    EXPECT_TRUE(promptsAtStart(HostedServiceAccessStatus::noPlan));
}

// Plans are looked at first, then the running load, then the error, and what remains is the empty
// body. The usesList flag matters only once there are plans, when it picks between list and grid.
TEST_F(AccountRules, StoreBodyByItsPlansAndTheirLoad) {
    struct Case {
        bool busy, hasPlans, hasError, usesList;
        const char* body;
    };
    const Case cases[] = {
        {true, false, false, false, "loading"},
        {true, false, true, false, "loading"}, // a refresh after a failure shows it loading
        {false, false, true, false, "error"},
        {false, false, false, false, "empty"},
        // Known plans stay in view while a refresh runs or after it failed.
        {true, true, false, true, "list"},
        {false, true, true, false, "grid"},
        {false, true, false, true, "list"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(storeBody(c.busy, c.hasPlans, c.hasError, c.usesList), QLatin1String(c.body))
            << c.busy << c.hasPlans << c.hasError << c.usesList;
    }
}

// Each width limit belongs to the wider layout: 860 already has three columns and 859.5 still two.
TEST_F(AccountRules, StoreAndOrderLayouts) {
    const std::pair<double, int> columns[] = {{860, 3}, {859.5, 2}, {560, 2}, {559, 1}, {0, 1}};
    for (const auto& [width, count] : columns) {
        EXPECT_EQ(storeColumns(width), count) << width;
    }
    // Three columns share 860 - 48 - 32 = 780, which is 260 each. A single column loses only the
    // 48.
    EXPECT_DOUBLE_EQ(storeCardWidth(860), (860.0 - 48 - 32) / 3);
    EXPECT_DOUBLE_EQ(storeCardWidth(559), 559.0 - 48);
    EXPECT_TRUE(storeUsesList(false, 799));
    EXPECT_FALSE(storeUsesList(false, 800));
    // The first argument works in opposite directions: true rules out the store's list even at
    // 300, but the orders' table needs it to be true whatever the width.
    EXPECT_FALSE(storeUsesList(true, 300));
    EXPECT_FALSE(ordersUseTable(true, 899));
    EXPECT_TRUE(ordersUseTable(true, 900));
    EXPECT_FALSE(ordersUseTable(false, 2000));
    const auto narrow = periodGridMetrics(200);
    EXPECT_DOUBLE_EQ(narrow.cellHeight, 70);
    EXPECT_DOUBLE_EQ(narrow.innerSpacing, 6);
    const auto wide = periodGridMetrics(500);
    EXPECT_DOUBLE_EQ(wide.cellHeight, 84);
    EXPECT_DOUBLE_EQ(wide.innerSpacing, 10);
}

// The filter drops both copies of credit, before and after alipay, so it must go through the whole
// list and not stop at the first match.
TEST_F(AccountRules, PaymentMethodsPlanReplacementAndTargets) {
    HostedPaymentMethod alipay{1, QStringLiteral("Alipay"), QStringLiteral("AlipayF2F")};
    HostedPaymentMethod credit{2, QStringLiteral("Card"), QStringLiteral("StripeCredit")};
    EXPECT_EQ(offeredPaymentMethods({credit, alipay, credit}), QList<HostedPaymentMethod>{alipay});
    // The first three refusals each change one argument of the accepted call: equal ids, a false
    // flag, or the reset period. The last has 0 as its first id, so there is no plan to replace.
    EXPECT_TRUE(asksPlanReplacement(true, 3, 5, HostedPlanPeriod::month));
    EXPECT_FALSE(asksPlanReplacement(true, 5, 5, HostedPlanPeriod::month));
    EXPECT_FALSE(asksPlanReplacement(false, 3, 5, HostedPlanPeriod::month));
    EXPECT_FALSE(asksPlanReplacement(true, 3, 5, HostedPlanPeriod::reset));
    EXPECT_FALSE(asksPlanReplacement(true, 0, 5, HostedPlanPeriod::year));
    // Spaces around the target are ignored and the scheme is compared without regard to case.
    // Schemes of payment apps have to pass as well as https, so a check for web addresses alone
    // would break them.
    const std::pair<const char*, bool> targets[] = {
        {"https://pay.example/c?x=1", true},
        {" alipays://platformapi/startapp?appId=1 ", true},
        {"weixin://wxpay/bizpayurl?pr=abc", true},
        {"javascript:alert(1)", false},
        {"JavaScript:alert(1)", false},
        {"vbscript:msgbox", false},
        {"file:///etc/passwd", false},
        {"data:text/html,<b>x</b>", false},
        {"blob:https://pay.example/1", false},
        {"qrc:/x.qml", false},
        {"about:blank", false},
        {"no scheme", false},
        {"", false},
    };
    for (const auto& [text, ok] : targets) {
        EXPECT_EQ(isOpenablePaymentTarget(QString::fromLatin1(text)), ok) << text;
    }
}

// A silent check drops the text only while there is no news, as for 0 and the unknown 7; statuses
// 1 and 2 speak up even then. An unknown status is not final, so it does not end the wait.
// Cancelled and offset orders are final without being completed.
TEST_F(AccountRules, PaymentStatusOutcomes) {
    test::speakChinese();
    const struct {
        int64_t status;
        bool silent;
        const char* text;
        bool final;
        bool completed;
    } cases[] = {
        {0, false, "暂未检测到支付结果，请完成支付后重试", false, false},
        {0, true, "", false, false},
        {7, true, "", false, false},
        {1, true, "支付已确认，套餐正在开通中", false, false},
        {2, true, "订单已取消", true, false},
        {3, true, "", true, true},
        {4, false, "订单已被新订单折抵", true, false},
    };
    for (const auto& c : cases) {
        const auto outcome = paymentStatusOutcome(c.status, c.silent);
        EXPECT_EQ(outcome.text, QString::fromUtf8(c.text)) << c.status;
        EXPECT_EQ(outcome.final, c.final) << c.status;
        EXPECT_EQ(outcome.completed, c.completed) << c.status;
    }
}

TEST_F(AccountRules, OrderTextsBadgesAndFilter) {
    test::speakChinese();
    // Up to 14 characters are shown whole. From 15 on, the first 8 and the last 4 remain around
    // the dots.
    EXPECT_EQ(shortTradeNo(QStringLiteral("12345678901234")), QStringLiteral("12345678901234"));
    EXPECT_EQ(shortTradeNo(QStringLiteral("123456789012345")), QStringLiteral("12345678...2345"));
    EXPECT_EQ(orderDateLabel(0), QStringLiteral("--"));
    EXPECT_EQ(orderDateLabel(QDateTime(QDate(2026, 3, 4), QTime(23, 0)).toSecsSinceEpoch()),
              QStringLiteral("2026/03/04"));
    // An unknown key is shown as it came, and a blank one becomes dashes.
    const std::pair<const char*, const char*> periods[] = {
        {"month_price", "月付"}, {"reset_price", "流量重置"}, {"weekly", "weekly"}, {" ", "--"}};
    for (const auto& [key, label] : periods) {
        EXPECT_EQ(orderPeriodLabel(QString::fromLatin1(key)), QString::fromUtf8(label)) << key;
    }
    // The plan period has a longer label than the order key for the same reset, so the two
    // functions cannot share one text.
    EXPECT_EQ(periodLabel(HostedPlanPeriod::reset), QStringLiteral("流量重置包"));

    const std::pair<int64_t, const char*> badges[] = {
        {0, "待支付"}, {1, "开通中"}, {2, "已取消"}, {3, "已完成"}, {4, "已折抵"}, {7, "未知状态"}};
    for (const auto& [status, label] : badges) {
        EXPECT_EQ(orderBadge(status).label, QString::fromUtf8(label)) << status;
    }
    // A badge's colour comes either as a fixed value or as a named role with an opacity, so code
    // that draws it has to handle both.
    EXPECT_EQ(orderBadge(3).foreground, 0xFF00C194u);
    EXPECT_EQ(orderBadge(7).foregroundRole, QStringLiteral("muted"));
    EXPECT_DOUBLE_EQ(orderBadge(2).foregroundOpacity, 0.58);

    HostedOrder planless;
    planless.tradeNo = QStringLiteral("2026ABC");
    planless.planId = 9;
    HostedOrder named;
    named.tradeNo = QStringLiteral("XYZ");
    // The plan has to be set before its name is written, because the arrow on an empty optional is
    // undefined behaviour.
    named.plan = HostedPlan{};
    named.plan->name = QStringLiteral("  Premium ");
    // Without a plan the name is built from planId, and a plan's own name is trimmed.
    EXPECT_EQ(orderPlanName(planless), QStringLiteral("套餐 #9"));
    EXPECT_EQ(orderPlanName(named), QStringLiteral("Premium"));
    const struct {
        // The rows refer to the two orders above without copying them, so those must outlive the
        // table.
        const HostedOrder& order;
        const char* query;
        bool match;
    } filters[] = {
        {planless, "   ", true},  {planless, "abc", true}, {planless, "套餐 #9", true},
        {named, "premium", true}, {named, " xyz ", true},  {named, "basic", false},
    };
    // The query is trimmed and matched without regard to case against the trade number and the
    // displayed name: "abc" finds 2026ABC, and the built name "套餐 #9" can be searched too. A blank
    // query matches, so an empty search box hides nothing.
    for (const auto& f : filters) {
        EXPECT_EQ(orderMatches(f.order, QString::fromUtf8(f.query)), f.match) << f.query;
    }
}

} // namespace
} // namespace app::account
