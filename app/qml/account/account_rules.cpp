/*
 * Maps panel data, typed text and window widths to the values the account and commerce screens
 * show. The functions keep no state beyond constant tables and patterns, and they look up the
 * localized texts at each call. Money travels as integer cents and times as seconds since the
 * epoch; a time, reset day or traffic total below 1 counts as unset. Larger rules rest on smaller
 * ones: validTransferAmount on parseAmountCents, both money forms on decimals, and the order
 * search on the displayed plan name.
 */
#include "account/account_rules.h"

#include "common/base/datetime.h"
#include "l10n/l10n.h"

#include <QRegularExpression>
#include <QUrl>
#include <algorithm>
#include <cmath>
#include <limits>

namespace app::account {

namespace {

const AppLocalizations& texts() {
    return currentAppLocalizations();
}

// Half away from zero, as the panel's amounts are rounded.
int64_t roundAway(double value) {
    return static_cast<int64_t>(std::llround(value));
}

QString decimals(int64_t cents) {
    const int64_t whole = cents / 100;
    const int64_t part = std::abs(cents % 100);
    // Division truncates toward zero, so -50 has a whole part of 0 and would lose its minus; it is
    // put back for that case alone, since -150 already prints its whole part as -1. The results
    // are -0.50 and -1.50, while 5 gives 0.05.
    const QString sign = (cents < 0 && whole == 0) ? QStringLiteral("-") : QString();
    return sign + QString::number(whole) + u'.' + QString::number(part).rightJustified(2, u'0');
}

} // namespace

// --- forms ---

std::optional<QString> requiredError(const QString& value, const QString& label) {
    if (value.trimmed().isEmpty()) {
        return label;
    }
    return std::nullopt;
}

std::optional<QString> passwordError(const QString& value, AccountMode mode) {
    if (auto missing = requiredError(value, texts().password())) {
        return missing;
    }
    // Eight spaces never get this far, because the required check trims; spaces around other
    // characters do count towards the length.
    if (mode != AccountMode::login && value.size() < 8) {
        return texts().hostedPasswordTooShort();
    }
    return std::nullopt;
}

std::optional<QString> confirmationError(const QString& value, const QString& password,
                                         AccountMode mode) {
    // The comparison comes first, so an empty confirmation of a typed password reports the
    // mismatch; the required error appears only when both fields hold the same blank text.
    if (value != password) {
        return texts().hostedPasswordsDoNotMatch();
    }
    return passwordError(value, mode);
}

// Until the guest configuration arrives, registration asks for e-mail verification but for neither
// an invitation nor browser verification. A reset asks for e-mail verification whatever the panel
// says and never for an invitation, yet still follows the panel on browser verification.
FormRequirements formRequirements(AccountMode mode, const std::optional<HostedGuestConfig>& guest) {
    FormRequirements r;
    if (mode == AccountMode::reset) {
        r.emailVerification = true;
        r.invitationRequired = false;
    } else {
        r.emailVerification = guest ? guest->isEmailVerify : true;
        r.invitationRequired = guest && guest->isInviteForce;
    }
    r.browserVerification = guest && guest->isRecaptcha;
    return r;
}

// --- account page ---

QString formatSubscriptionTraffic(int64_t bytes) {
    static const char* const units[] = {"B", "K", "M", "G", "T"};
    double value = static_cast<double>(bytes);
    int steps = 0;
    // The limit of four keeps steps inside units, so very large values stay in T. The unit is
    // chosen before rounding: 1048575 bytes divide once to 1023.999 and show as 1024K. Negative
    // values skip the loop and stay in B.
    while (value >= 1024 && steps < 4) {
        value /= 1024;
        ++steps;
    }
    QString text = QString::number(value, 'f', 2);
    static const QRegularExpression trailingZeros(QStringLiteral("\\.0+$"));
    text.remove(trailingZeros);
    return text + QLatin1String(units[steps]);
}

double remainingFraction(const HostedSubscription& subscription) {
    // This guard prevents a division by zero; the clamp below keeps the fraction in 0..1 even if
    // remaining() is negative or exceeds the total.
    if (subscription.transferEnable < 1) {
        return 0;
    }
    const double fraction = static_cast<double>(subscription.remaining()) /
                            static_cast<double>(subscription.transferEnable);
    return std::clamp(fraction, 0.0, 1.0);
}

int remainingPercent(const HostedSubscription& subscription) {
    // Rounding can hide a small rest: 0.4% shows as 0 and 99.6% as 100, so code that needs to know
    // whether traffic is left must not test this number.
    return static_cast<int>(roundAway(remainingFraction(subscription) * 100));
}

std::optional<int64_t> daysUntilReset(int64_t resetDay, const QDate& today) {
    if (resetDay < 1) {
        return std::nullopt;
    }
    // Day n of a month is its first day plus n − 1 days: QDate(y, 4, 31) would be invalid.
    const QDate thisMonth = QDate(today.year(), today.month(), 1).addDays(resetDay - 1);
    // On the reset day itself the next month's date is taken, so the result is at least 1. With
    // resetDay 15 on 15 April it is 15 May, 30 days away; with resetDay 31 on 10 April this
    // month's date carries over to 1 May, 21 days away.
    const QDate next =
        thisMonth > today
            ? thisMonth
            : QDate(today.year(), today.month(), 1).addMonths(1).addDays(resetDay - 1);
    return today.daysTo(next);
}

QString subscriptionResetDescription(const HostedSubscription& subscription, const QDate& today) {
    const auto days = daysUntilReset(subscription.resetDay, today);
    if (!days) {
        return texts().hostedTrafficResetsPeriodically();
    }
    return texts().hostedTrafficResetsInDays(int(*days));
}

QString expiryLine(int64_t subscriptionExpiredAt, int64_t accountExpiredAt) {
    const int64_t at = subscriptionExpiredAt >= 1 ? subscriptionExpiredAt : accountExpiredAt;
    if (at < 1) {
        return texts().infiniteTime();
    }
    return showFull(QDateTime::fromSecsSinceEpoch(at));
}

QString accessWarning(HostedServiceAccessStatus status) {
    switch (status) {
    case HostedServiceAccessStatus::banned:
        return texts().hostedAccountSuspended();
    case HostedServiceAccessStatus::expired:
        return texts().hostedPlanExpired();
    case HostedServiceAccessStatus::depleted:
        return texts().hostedPlanDepleted();
    // A missing plan and an unavailable service also end up here without a warning, so an empty
    // text does not prove that the account can use the service.
    default:
        return {};
    }
}

bool renewalOffered(HostedServiceAccessStatus status) {
    return status == HostedServiceAccessStatus::expired ||
           status == HostedServiceAccessStatus::depleted;
}

// --- prompt ---

AccessPrompt serviceAccessPrompt(HostedServiceAccessStatus status) {
    const AppLocalizations& l = texts();
    const QString later = l.hostedLater();
    switch (status) {
    case HostedServiceAccessStatus::banned:
        // The last two values switch off dismissal and the store; the other cases leave them out
        // and get the struct's defaults of true.
        return {l.hostedAccountUnavailable(),
                l.hostedAccountSuspended(),
                l.hostedGotIt(),
                std::nullopt,
                false,
                false};
    case HostedServiceAccessStatus::noPlan:
        return {l.hostedNoActivePlan(), l.hostedNoActivePlanMessage(), l.hostedBuyPlan(), later};
    case HostedServiceAccessStatus::expired:
        return {l.hostedPlanExpired(), l.hostedPlanExpiredMessage(), l.hostedRenewPlan(), later};
    case HostedServiceAccessStatus::depleted:
        return {l.hostedPlanDepleted(), l.hostedPlanDepletedMessage(), l.hostedRenewPlan(), later};
    // Active and unavailable share these texts; promptsAtStart keeps both from being prompted at
    // start.
    default:
        return {l.hostedPlanUnavailable(), l.hostedPlanUnavailableMessage(), l.hostedBuyPlan(),
                later};
    }
}

bool promptsAtStart(HostedServiceAccessStatus status) {
    return status != HostedServiceAccessStatus::active &&
           status != HostedServiceAccessStatus::unavailable;
}

// --- money ---

QString currencySymbol(const QString& configured) {
    const QString symbol = configured.trimmed();
    return symbol.isEmpty() ? QStringLiteral("¥") : symbol;
}

QString moneyCompact(int64_t cents, const QString& symbol) {
    if (cents % 100 == 0) {
        return symbol + QString::number(cents / 100);
    }
    // The symbol goes before the sign, so -50 cents read ¥-0.50.
    return symbol + decimals(cents);
}

QString moneyFixed(int64_t cents, const QString& symbol) {
    return symbol + decimals(cents);
}

std::optional<int64_t> parseAmountCents(const QString& text) {
    // Both digit groups may be empty so that "5." and ".5" pass; the length check below then
    // refuses a text without any digit, such as "." or "e3".
    static const QRegularExpression shape(
        QStringLiteral("^([+-]?)([0-9]*)(?:\\.([0-9]*))?(?:[eE]([+-]?[0-9]+))?$"));
    const QString trimmed = text.trimmed();
    const auto match = shape.match(trimmed);
    if (!match.hasMatch() || (match.capturedLength(2) == 0 && match.capturedLength(3) == 0)) {
        return std::nullopt;
    }
    bool finite = false;
    // The double serves only as a range check. The cents are worked out from the digits, because
    // binary fractions could push a half cent to the wrong side.
    const double value = trimmed.toDouble(&finite);
    if (!finite || !std::isfinite(value)) {
        return std::nullopt;
    }
    // The digits as one integer D with the decimal point moved: cents = D × 10^shift.
    QString digits = match.captured(2) + match.captured(3);
    const int64_t exponent = match.captured(4).isEmpty() ? 0 : match.captured(4).toLongLong();
    // The point moves right by the exponent and by two more for cents, and left by the fraction
    // digits already joined to D. For 12.345, D is 12345 and shift is 0 - 3 + 2 = -1; for 1.5e1, D
    // is 15 and shift is 2, giving 1500 cents.
    int64_t shift = exponent - match.capturedLength(3) + 2;
    // Leading zeros would distort the digit counts below: 0.05 arrives as "005" and must count as
    // one digit. The last digit stays, so zero ends as "0".
    while (digits.size() > 1 && digits.front() == u'0') {
        digits.remove(0, 1);
    }
    QString whole;
    bool roundUp = false;
    // Zero is settled before the size limit, otherwise 0e30 would be refused for its exponent.
    if (digits == u"0") {
        whole = digits;
    } else if (shift >= 0) {
        // Any 18-digit number fits in 64 bits, so that is the limit. It is tested before the zeros
        // are appended: 1e300 is a finite double but would need 303 digits.
        if (digits.size() + shift > 18) {
            return std::nullopt;
        }
        whole = digits + QString(shift, u'0');
    } else {
        // keep counts the digits left of the cut, and the first dropped digit alone decides the
        // rounding. 12.345 keeps 4, giving 1234 and a 5 that rounds up to 1235. 0.005 keeps 0 and
        // its 5 rounds up to 1 cent; 0.0009 has keep -1, is under a tenth of a cent and gives 0.
        const int64_t keep = digits.size() + shift;
        if (keep <= 0) {
            whole = QStringLiteral("0");
            roundUp = keep == 0 && digits.front() >= u'5';
        } else {
            whole = digits.left(keep);
            roundUp = digits.at(keep) >= u'5';
        }
    }
    if (whole.size() > 18) {
        return std::nullopt;
    }
    int64_t cents = whole.toLongLong() + (roundUp ? 1 : 0);
    // The sign is applied after rounding the magnitude, which is what makes halves go away from
    // zero on both sides: -12.345 gives -1235.
    return match.captured(1) == u"-" ? -cents : cents;
}

std::optional<int64_t> validTransferAmount(const QString& text, int64_t available) {
    const auto cents = parseAmountCents(text);
    // A positive number that rounds to no cent would transfer nothing: refused as well.
    if (!cents || *cents <= 0 || available <= 0 || *cents > available) {
        return std::nullopt;
    }
    return cents;
}

// --- plans and orders ---

QString periodLabel(HostedPlanPeriod period) {
    switch (period) {
    case HostedPlanPeriod::month:
        return texts().hostedPlanMonth();
    case HostedPlanPeriod::quarter:
        return texts().hostedPlanQuarter();
    case HostedPlanPeriod::halfYear:
        return texts().hostedPlanHalfYear();
    case HostedPlanPeriod::year:
        return texts().hostedPlanYear();
    case HostedPlanPeriod::twoYears:
        return texts().hostedPlanTwoYears();
    case HostedPlanPeriod::threeYears:
        return texts().hostedPlanThreeYears();
    case HostedPlanPeriod::oneTime:
        return texts().hostedPlanOneTime();
    case HostedPlanPeriod::reset:
        return texts().hostedTrafficResetPack();
    }
    return {};
}

QString orderPeriodLabel(const QString& key) {
    const QString trimmed = key.trimmed();
    if (trimmed.isEmpty()) {
        return QStringLiteral("--");
    }
    // A temporary order carries the key so that planPeriod() does the lookup and no second key
    // table is needed here. A key it does not recognise is shown as it came, trimmed.
    HostedOrder probe;
    probe.period = trimmed;
    const auto period = probe.planPeriod();
    if (!period) {
        return trimmed;
    }
    return *period == HostedPlanPeriod::reset ? texts().hostedTrafficReset() : periodLabel(*period);
}

int storeColumns(double width) {
    return width >= 860 ? 3 : width >= 560 ? 2 : 1;
}

double storeCardWidth(double width) {
    const int columns = storeColumns(width);
    // 48 comes off once and 16 for each gap between columns: at 860 that is (860 - 48 - 32) / 3 =
    // 260, at 560 it is (560 - 48 - 16) / 2 = 248.
    return (width - 48 - (columns - 1) * 16) / columns;
}

bool storeUsesList(bool embedded, double width) {
    return !embedded && width < 800;
}

QString storeBody(bool busy, bool hasPlans, bool hasError, bool usesList) {
    // Known plans win over both flags, so they stay visible during a reload or after a failed one.
    // Busy is tested before the error, so a retry without plans shows loading.
    if (hasPlans) {
        return usesList ? QStringLiteral("list") : QStringLiteral("grid");
    }
    if (busy) {
        return QStringLiteral("loading");
    }
    return hasError ? QStringLiteral("error") : QStringLiteral("empty");
}

bool ordersUseTable(bool embedded, double width) {
    return embedded && width >= 900;
}

PeriodGridMetrics periodGridMetrics(double width) {
    // Three cells share the width less 20. At 320 a cell is 100 wide and 72 high with spacing 9;
    // at 260 it is 80 wide, and its height of 57.6 is raised to 70.
    const double w = (width - 20) / 3;
    return {w, std::clamp(0.72 * w, 70.0, 84.0), std::clamp(0.09 * w, 6.0, 10.0)};
}

QList<HostedPaymentMethod> offeredPaymentMethods(const QList<HostedPaymentMethod>& methods) {
    QList<HostedPaymentMethod> offered;
    for (const auto& method : methods) {
        if (method.payment != u"StripeCredit") {
            offered.append(method);
        }
    }
    return offered;
}

bool asksPlanReplacement(bool canUseService, int64_t currentPlanId, int64_t planId,
                         HostedPlanPeriod period) {
    // An id of 0 or less means there is no current plan. Buying the same plan again or a traffic
    // reset replaces nothing, so neither asks.
    return canUseService && currentPlanId > 0 && currentPlanId != planId &&
           period != HostedPlanPeriod::reset;
}

bool isOpenablePaymentTarget(const QString& text) {
    // Strict mode rejects malformed text instead of repairing it. Text without a scheme, such as
    // "pay/123", is refused as well, while a scheme outside the list below passes, including one
    // an installed app has registered.
    const QUrl url(text.trimmed(), QUrl::StrictMode);
    if (!url.isValid() || url.scheme().isEmpty()) {
        return false;
    }
    // A panel must not make the desktop run script or open a local file or resource.
    static const QStringList refused = {QStringLiteral("javascript"), QStringLiteral("vbscript"),
                                        QStringLiteral("file"),       QStringLiteral("data"),
                                        QStringLiteral("blob"),       QStringLiteral("qrc"),
                                        QStringLiteral("about")};
    return !refused.contains(url.scheme().toLower());
}

PaymentStatusOutcome paymentStatusOutcome(int64_t status, bool silent) {
    // Statuses 2, 3 and 4 are final, and only 3 counts as completed; it carries no text, so the
    // caller must act on the flag. Status 1 has a text but lets the polling go on. silent mutes
    // the default answer alone.
    switch (status) {
    case 1:
        return {texts().hostedPaymentConfirmedActivating(), false, false};
    case 2:
        return {texts().hostedOrderCancelled(), true, false};
    case 3:
        return {{}, true, true};
    case 4:
        return {texts().hostedOrderOffset(), true, false};
    default:
        return {silent ? QString() : texts().hostedPaymentNotDetected(), false, false};
    }
}

QString shortTradeNo(const QString& tradeNo) {
    // The shortened form has 8 + 3 + 4 = 15 characters, so with this limit shortening never makes
    // a number longer.
    if (tradeNo.size() <= 14) {
        return tradeNo;
    }
    return tradeNo.left(8) + QStringLiteral("...") + tradeNo.right(4);
}

QString orderPlanName(const HostedOrder& order) {
    const QString name = order.plan ? order.plan->name.trimmed() : QString();
    return name.isEmpty() ? texts().hostedPlanNumber(QString::number(order.planId)) : name;
}

QString orderDateLabel(int64_t createdAt) {
    if (createdAt < 1) {
        return QStringLiteral("--");
    }
    return QDateTime::fromSecsSinceEpoch(createdAt).toString(QStringLiteral("yyyy/MM/dd"));
}

bool orderMatches(const HostedOrder& order, const QString& query) {
    // The search uses the name as displayed, so an order without a plan name can be found by its
    // numbered fallback text. A blank query matches every order.
    const QString q = query.trimmed().toLower();
    return q.isEmpty() || order.tradeNo.toLower().contains(q) ||
           orderPlanName(order).toLower().contains(q);
}

// A "primary" or "muted" role leaves its colour at 0 and puts the background's strength in
// backgroundOpacity. A "fixed" background has its strength in the top byte of the ARGB value
// instead, 0x1F being about 12%, so its opacity stays 1; lowering that too would fade it twice.
OrderBadge orderBadge(int64_t status) {
    const QString fixed = QStringLiteral("fixed");
    const QString primary = QStringLiteral("primary");
    const QString muted = QStringLiteral("muted");
    switch (status) {
    case 0:
        return {texts().hostedOrderPending(), fixed, 0xFFF5A000, 1, fixed, 0x1FF5A000, 1};
    case 1:
        return {texts().hostedOrderActivating(), primary, 0, 1, primary, 0, 0.09};
    case 2:
        return {texts().hostedOrderStatusCancelled(), muted, 0, 0.58, muted, 0, 0.08};
    case 3:
        return {texts().hostedOrderCompleted(), fixed, 0xFF00C194, 1, fixed, 0x1800C194, 1};
    case 4:
        return {texts().hostedOrderStatusOffset(), fixed, 0xFF7E57C2, 1, fixed, 0x187E57C2, 1};
    default:
        return {texts().hostedOrderUnknownStatus(), muted, 0, 1, muted, 0, 0.08};
    }
}

} // namespace app::account
