#pragma once

// The display and input rules of the account and commerce screens, free of any window so that
// their tables are tested on their own: money, traffic, reset days, percentages, validators,
// typed amounts, order badges and filters, the store's layout and the service-access prompt.

#include "hosted/panel/hosted_commerce_records.h"
#include "hosted/panel/hosted_records.h"
#include "hosted/session/hosted_session_controller.h"

#include <QDate>
#include <QList>
#include <QString>
#include <cstdint>
#include <optional>

namespace app::account {

// --- sign-in, registration and reset forms ---

// The form shown while signed out. "register" is a C++ keyword, hence registration.
enum class AccountMode { login, registration, reset };

// The label itself for a value that is missing or blank after trimming.
std::optional<QString> requiredError(const QString& value, const QString& label);
// Required ("Password"), then, outside sign-in, at least 8 characters counted as typed.
std::optional<QString> passwordError(const QString& value, AccountMode mode);
// "Passwords do not match" unless equal to the password as typed; then the password rule.
std::optional<QString> confirmationError(const QString& value, const QString& password,
                                         AccountMode mode);

// What the panel asks of the registration and reset forms (the guest configuration, none
// before it has loaded).
struct FormRequirements {
    bool emailVerification = true;
    bool invitationRequired = false;
    bool browserVerification = false;
};
FormRequirements formRequirements(AccountMode mode, const std::optional<HostedGuestConfig>& guest);

// --- account page ---

// bytes, divided by 1024 at most four times, two decimals with a trailing ".00" run dropped,
// then B, K, M, G or T without a space: 0B, 1.50K, 1G.
QString formatSubscriptionTraffic(int64_t bytes);
// What is left of the traffic, 0..1, and the same as a whole percent (halves away from zero).
double remainingFraction(const HostedSubscription& subscription);
int remainingPercent(const HostedSubscription& subscription);
// Whole days from today to the next reset on resetDay (none below 1): this month's day when it
// is after today, else next month's; a day beyond a month's end carries into the next month.
std::optional<int64_t> daysUntilReset(int64_t resetDay, const QDate& today);
QString subscriptionResetDescription(const HostedSubscription& subscription, const QDate& today);
// The subscription's expiry, else the account's, as yyyy-MM-dd HH:mm:ss in local time;
// "Long term effective" when neither is set.
QString expiryLine(int64_t subscriptionExpiredAt, int64_t accountExpiredAt);
// The warning of the subscription card, empty for an account that may use the service.
QString accessWarning(HostedServiceAccessStatus status);
bool renewalOffered(HostedServiceAccessStatus status);

// --- service-access prompt ---

struct AccessPrompt {
    QString title;
    QString message;
    QString confirmText;
    std::optional<QString> cancelText; // none: the confirm button only
    bool dismissible = true;
    bool opensStore = true;
};
AccessPrompt serviceAccessPrompt(HostedServiceAccessStatus status);
// Whether the application root prompts after its first frame.
bool promptsAtStart(HostedServiceAccessStatus status);

// --- money ---

// The user configuration's symbol, trimmed; "¥" when blank.
QString currencySymbol(const QString& configured);
// The order page's form: whole amounts without decimals (¥5), others with two (¥9.90).
QString moneyCompact(int64_t cents, const QString& symbol);
// Always two decimals, no grouping (¥5.00).
QString moneyFixed(int64_t cents, const QString& symbol);
// A typed amount in cents, taken exactly from its decimal text (12.345 → 1235, halves away from
// zero): sign, fraction and exponent accepted; none for anything else, for a value beyond a
// finite double and for cents beyond 64 bits.
std::optional<int64_t> parseAmountCents(const QString& text);
// The transfer dialog's rule: a positive amount not above the available commission.
std::optional<int64_t> validTransferAmount(const QString& text, int64_t available);

// --- plans, orders and payment ---

QString periodLabel(HostedPlanPeriod period);
// The order list's label of a period key: the known ones, "Traffic reset", the key, or "--".
QString orderPeriodLabel(const QString& key);
// The store's grid: 3 columns from 860, 2 from 560, else 1; the card width of that grid.
int storeColumns(double width);
double storeCardWidth(double width);
// The page form below 800 wide lists the plans in one column; the embedded form never does.
bool storeUsesList(bool embedded, double width);
// What the store's body shows: "loading" while the first plans load, "error" when they failed
// and none are known, "empty" without plans, else "list" or "grid" (storeUsesList).
QString storeBody(bool busy, bool hasPlans, bool hasError, bool usesList);
// The embedded order history at 900 and more shows a table.
bool ordersUseTable(bool embedded, double width);
struct PeriodGridMetrics {
    double cellWidth = 0;
    double cellHeight = 0;
    double innerSpacing = 0;
};
PeriodGridMetrics periodGridMetrics(double width);
// The methods the order page offers: the panel's, without "StripeCredit".
QList<HostedPaymentMethod> offeredPaymentMethods(const QList<HostedPaymentMethod>& methods);
// Whether buying plan over the account's current one asks first.
bool asksPlanReplacement(bool canUseService, int64_t currentPlanId, int64_t planId,
                         HostedPlanPeriod period);
// A payment target the desktop may open: parses, has a scheme, and that scheme is none of
// javascript, vbscript, file, data, blob, qrc and about.
bool isOpenablePaymentTarget(const QString& text);
// The payment dialog's text for a status check's answer, and whether it ends the polling.
struct PaymentStatusOutcome {
    QString text; // empty: nothing to say
    bool final = false;
    bool completed = false;
};
PaymentStatusOutcome paymentStatusOutcome(int64_t status, bool silent);

QString shortTradeNo(const QString& tradeNo);
QString orderPlanName(const HostedOrder& order);
QString orderDateLabel(int64_t createdAt);
bool orderMatches(const HostedOrder& order, const QString& query);
// The badge of a status: its label and its colours, given as a role ("primary", "muted") or an
// ARGB value, with the opacity of the background.
struct OrderBadge {
    QString label;
    QString foregroundRole; // "primary", "muted" or "fixed"
    uint32_t foreground = 0;
    double foregroundOpacity = 1;
    QString backgroundRole;
    uint32_t background = 0;
    double backgroundOpacity = 1;
};
OrderBadge orderBadge(int64_t status);

} // namespace app::account
