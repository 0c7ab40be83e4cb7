// The panel operations: each is one pipeline call with its method, path and fields, and a
// reader for its answer.

#include "hosted/panel/v2board_api.h"

namespace app {

namespace {

using hosted_json::requireMap;

// Converts to UTF-8, the encoding Json strings hold, so text outside ASCII survives the step into
// a form or query map.
std::string formText(const QString& text) {
    return text.toStdString();
}

// Builds the arguments of a signed-in call. The form and query stay unset and unwrapData stays
// true, so an operation that needs a body, a query or the whole answer sets it on the result
// before calling request.
HostedApiRequest withAuth(const QString& authData, QString method = QStringLiteral("GET")) {
    HostedApiRequest args;
    args.method = std::move(method);
    args.authData = authData;
    return args;
}

// Turns a JSON array into records in the same order. An empty array gives an empty list, while
// null or an object counts as a format error, so a malformed answer is not mistaken for "nothing
// there".
template <class Record>
QList<Record> readList(const Json& list) {
    if (!list.is_array()) {
        throwHostedRecordFormatError();
    }
    QList<Record> records;
    for (const Json& element : list) {
        records.append(Record::fromJson(requireMap(element)));
    }
    return records;
}

} // namespace

// The strings are taken by value because the coroutine can suspend in request; copies in its frame
// outlive the caller's variables, which references would not.
QCoro::Task<HostedAuthData> V2BoardApi::login(QString email, QString password) {
    HostedApiRequest args;
    args.method = QStringLiteral("POST");
    // The email loses surrounding blanks, but the password goes out exactly as entered, since a
    // blank may be part of it. Registration and reset do the same, so one password gives the same
    // bytes in all three.
    args.form = Json{{"email", formText(email.trimmed())}, {"password", formText(password)}};
    const Json result = co_await request(QStringLiteral("/api/v1/passport/auth/login"), args);
    co_return HostedAuthData::fromJson(requireMap(result));
}

// The email code, invite code and password are neighbouring strings, so swapped arguments still
// compile; keep to this order.
QCoro::Task<HostedAuthData> V2BoardApi::registerAccount(QString email, QString emailCode,
                                                        QString inviteCode, QString password,
                                                        QString recaptchaData) {
    HostedApiRequest args;
    args.method = QStringLiteral("POST");
    Json form = Json{{"email", formText(email.trimmed())}, {"password", formText(password)}};
    for (const auto& [key, value] : {std::pair{"email_code", emailCode.trimmed()},
                                     std::pair{"invite_code", inviteCode.trimmed()},
                                     std::pair{"recaptcha_data", recaptchaData.trimmed()}}) {
        // A blank optional field is left out instead of being sent empty: an invite code of two
        // spaces trims to nothing, and the form then has no invite_code key.
        if (!value.isEmpty()) {
            form[key] = formText(value);
        }
    }
    args.form = std::move(form);
    const Json result = co_await request(QStringLiteral("/api/v1/passport/auth/register"), args);
    co_return HostedAuthData::fromJson(requireMap(result));
}

QCoro::Task<void> V2BoardApi::sendEmailVerification(QString email, bool forReset,
                                                    QString recaptchaData) {
    HostedApiRequest args;
    args.method = QStringLiteral("POST");
    Json form = Json{{"email", formText(email.trimmed())}, {"isforget", forReset}};
    if (!recaptchaData.trimmed().isEmpty()) {
        form["recaptcha_data"] = formText(recaptchaData.trimmed());
    }
    args.form = std::move(form);
    // The payload is dropped: returning normally means success, and a failure leaves as the
    // exception thrown by request. The other operations without a result work the same way.
    co_await request(QStringLiteral("/api/v1/passport/comm/sendEmailVerify"), args);
}

QCoro::Task<void> V2BoardApi::resetPassword(QString email, QString emailCode, QString password) {
    HostedApiRequest args;
    args.method = QStringLiteral("POST");
    args.form = Json{{"email", formText(email.trimmed())},
                     {"password", formText(password)},
                     {"email_code", formText(emailCode.trimmed())}};
    co_await request(QStringLiteral("/api/v1/passport/auth/forget"), args);
}

QCoro::Task<void> V2BoardApi::logout(QString authData) {
    co_await request(QStringLiteral("/api/v1/user/logout"), withAuth(authData));
}

QCoro::Task<HostedAccount> V2BoardApi::getAccount(QString authData) {
    const Json result = co_await request(QStringLiteral("/api/v1/user/info"), withAuth(authData));
    co_return HostedAccount::fromJson(requireMap(result));
}

// The pipeline's subscriptionAttemptTimeout picks its limit by path, so changing the path here can
// also change the time limits of this read.
QCoro::Task<HostedSubscription> V2BoardApi::getSubscription(QString authData) {
    const Json result =
        co_await request(QStringLiteral("/api/v1/user/getSubscribe"), withAuth(authData));
    co_return HostedSubscription::fromJson(requireMap(result));
}

// Sends no authData, so it can run before anyone has signed in; the default arguments make it a
// plain GET with the payload unwrapped.
QCoro::Task<HostedGuestConfig> V2BoardApi::getGuestConfig() {
    const Json result = co_await request(QStringLiteral("/api/v1/guest/comm/config"));
    co_return HostedGuestConfig::fromJson(requireMap(result));
}

QCoro::Task<HostedUserConfig> V2BoardApi::getUserConfig(QString authData) {
    const Json result =
        co_await request(QStringLiteral("/api/v1/user/comm/config"), withAuth(authData));
    co_return HostedUserConfig::fromJson(requireMap(result));
}

QCoro::Task<QList<HostedPlan>> V2BoardApi::getPlans(QString authData) {
    const Json result =
        co_await request(QStringLiteral("/api/v1/user/plan/fetch"), withAuth(authData));
    co_return readList<HostedPlan>(result);
}

QCoro::Task<QList<HostedPaymentMethod>> V2BoardApi::getPaymentMethods(QString authData) {
    const Json result =
        co_await request(QStringLiteral("/api/v1/user/order/getPaymentMethod"), withAuth(authData));
    co_return readList<HostedPaymentMethod>(result);
}

QCoro::Task<QList<HostedOrder>> V2BoardApi::getOrders(QString authData) {
    const Json result =
        co_await request(QStringLiteral("/api/v1/user/order/fetch"), withAuth(authData));
    co_return readList<HostedOrder>(result);
}

QCoro::Task<HostedOrder> V2BoardApi::getOrderDetail(QString authData, QString tradeNo) {
    HostedApiRequest args = withAuth(authData);
    args.query = Json{{"trade_no", formText(tradeNo.trimmed())}};
    const Json result = co_await request(QStringLiteral("/api/v1/user/order/detail"), args);
    co_return HostedOrder::fromJson(requireMap(result));
}

// The unwrapped payload is itself the trade number, not a map, so it is read as text. The result
// is what getOrderDetail, checkOrder, cancelOrder and checkoutOrder take as tradeNo.
QCoro::Task<QString> V2BoardApi::createOrder(QString authData, HostedPlanPeriod period,
                                             int64_t planId, QString couponCode) {
    HostedApiRequest args = withAuth(authData, QStringLiteral("POST"));
    Json form =
        Json{{"plan_id", planId}, {"period", formText(HostedPlanPeriodApi::apiValue(period))}};
    if (!couponCode.trimmed().isEmpty()) {
        form["coupon_code"] = formText(couponCode.trimmed());
    }
    args.form = std::move(form);
    const Json result = co_await request(QStringLiteral("/api/v1/user/order/save"), args);
    const QString tradeNo = jsonText(result).trimmed();
    // A blank number would make later calls on the order meaningless, so it becomes an error here
    // and a caller that gets a value can rely on it being non-empty.
    if (tradeNo.isEmpty()) {
        throw HostedApiException(hosted_messages::orderMissing());
    }
    co_return tradeNo;
}

QCoro::Task<void> V2BoardApi::cancelOrder(QString authData, QString tradeNo) {
    HostedApiRequest args = withAuth(authData, QStringLiteral("POST"));
    args.form = Json{{"trade_no", formText(tradeNo.trimmed())}};
    co_await request(QStringLiteral("/api/v1/user/order/cancel"), args);
}

// Returns the panel's number as it is; giving it a meaning is left to the caller.
QCoro::Task<int64_t> V2BoardApi::checkOrder(QString authData, QString tradeNo) {
    HostedApiRequest args = withAuth(authData);
    args.query = Json{{"trade_no", formText(tradeNo.trimmed())}};
    const Json result = co_await request(QStringLiteral("/api/v1/user/order/check"), args);
    co_return hosted_json::asInt(result);
}

QCoro::Task<HostedCheckoutResult> V2BoardApi::checkoutOrder(QString authData, int64_t methodId,
                                                            QString tradeNo, QString token) {
    HostedApiRequest args = withAuth(authData, QStringLiteral("POST"));
    Json form = Json{{"trade_no", formText(tradeNo.trimmed())}, {"method", methodId}};
    if (!token.trimmed().isEmpty()) {
        form["token"] = formText(token.trimmed());
    }
    args.form = std::move(form);
    // Hands the reader the whole answer, because unwrapping would drop whatever stands beside the
    // data field before fromPayload could see it.
    args.unwrapData = false;
    const Json result = co_await request(QStringLiteral("/api/v1/user/order/checkout"), args);
    co_return HostedCheckoutResult::fromPayload(result);
}

QCoro::Task<QList<HostedNotice>> V2BoardApi::getNotices(QString authData) {
    HostedApiRequest args = withAuth(authData);
    // Asks for page 1 with 100 entries and never for a later page, so this is not a complete
    // listing if the panel holds more than it returns for that page.
    args.query = Json{{"current", 1}, {"pageSize", 100}};
    args.unwrapData = false;
    const Json result = co_await request(QStringLiteral("/api/v1/user/notice/fetch"), args);
    // The answer arrives still wrapped, so collectionFromPayload has to pick out the list before
    // readList, which accepts nothing but an array.
    co_return readList<HostedNotice>(hosted_json::collectionFromPayload(result, {"notices"}));
}

QCoro::Task<QList<HostedTicket>> V2BoardApi::getTickets(QString authData) {
    const Json result =
        co_await request(QStringLiteral("/api/v1/user/ticket/fetch"), withAuth(authData));
    // Unlike plans or orders, the payload is not handed to readList directly:
    // collectionFromPayload gets the key "tickets" to find the list first.
    co_return readList<HostedTicket>(hosted_json::collectionFromPayload(result, {"tickets"}));
}

// The message comes before the subject in the parameters but after it in the form; both are
// strings, so a swap would compile unnoticed.
QCoro::Task<void> V2BoardApi::createTicket(QString authData, int64_t level, QString message,
                                           QString subject) {
    HostedApiRequest args = withAuth(authData, QStringLiteral("POST"));
    args.form = Json{{"subject", formText(subject.trimmed())},
                     {"level", level},
                     {"message", formText(message.trimmed())}};
    co_await request(QStringLiteral("/api/v1/user/ticket/save"), args);
}

QCoro::Task<HostedInviteOverview> V2BoardApi::getInviteOverview(QString authData) {
    const Json result =
        co_await request(QStringLiteral("/api/v1/user/invite/fetch"), withAuth(authData));
    // No requireMap here: the payload is passed on in whatever shape it has, and fromPayload must
    // deal with it.
    co_return HostedInviteOverview::fromPayload(result);
}

// Creates something on the panel yet goes out as a GET, so the method alone does not tell that
// repeating it has an effect. isReplaySafeHostedApiRead takes the path as well as the method.
QCoro::Task<void> V2BoardApi::createInviteCode(QString authData) {
    co_await request(QStringLiteral("/api/v1/user/invite/save"), withAuth(authData));
}

QCoro::Task<HostedCommissionPage>
V2BoardApi::getCommissionRecords(QString authData, int64_t current, int64_t pageSize) {
    HostedApiRequest args = withAuth(authData);
    // The size field is page_size here but pageSize in the notice query; the two spellings belong
    // to their paths and are not interchangeable. Both numbers are sent without a range check.
    args.query = Json{{"current", current}, {"page_size", pageSize}};
    args.unwrapData = false;
    const Json result = co_await request(QStringLiteral("/api/v1/user/invite/details"), args);
    co_return HostedCommissionPage::fromPayload(result);
}

// Takes the account before the method, the reverse of the form below, and posts to a path under
// ticket, not under invite.
QCoro::Task<void> V2BoardApi::withdrawCommission(QString authData, QString account,
                                                 QString method) {
    HostedApiRequest args = withAuth(authData, QStringLiteral("POST"));
    args.form = Json{{"withdraw_method", formText(method.trimmed())},
                     {"withdraw_account", formText(account.trimmed())}};
    co_await request(QStringLiteral("/api/v1/user/ticket/withdraw"), args);
}

QCoro::Task<void> V2BoardApi::transferCommission(QString authData, int64_t amount) {
    HostedApiRequest args = withAuth(authData, QStringLiteral("POST"));
    // The amount is sent as the integer given, without scaling or a range check, so the caller
    // must already have it in the panel's unit.
    args.form = Json{{"transfer_amount", amount}};
    co_await request(QStringLiteral("/api/v1/user/transfer"), args);
}

} // namespace app
