// Every panel record reader, error rule and shape check on any JSON value (or any text): they
// give a value or the record format error, never anything else.
#include "hosted/panel/hosted_commerce_records.h"

#include <cstdlib>

using namespace app;

namespace {

// Runs one reader. A HostedApiException passes only if its message is in the allowed set; an
// exception of another type is not caught and so ends the run as a failure.
template <class Read>
void tolerate(Read read) {
    try {
        read();
    } catch (const HostedApiException& e) {
        if (!hosted_messages::allowed().contains(e.message())) {
            std::abort();
        }
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string text(reinterpret_cast<const char*>(data), size);
    // With the last argument false, a syntax error gives a discarded value instead of an
    // exception.
    Json value = Json::parse(text, nullptr, false);
    if (value.is_discarded()) {
        // Text that is not JSON still gets used, as one JSON string. Going through QString
        // replaces malformed UTF-8, so the string holds valid UTF-8.
        value = Json(QString::fromUtf8(text.data(), qsizetype(text.size())).toStdString());
    }
    // The fromJson readers take an object: for the input [1,2] they get {}, while the readers
    // given value see the array itself.
    const Json map = value.is_object() ? value : Json::object();

    tolerate([&] { HostedAuthData::fromJson(map); });
    tolerate([&] {
        const auto s = HostedSubscription::fromJson(map);
        const double p = s.progress();
        // Written as a negated range so that NaN aborts too: both comparisons are false for NaN,
        // while p < 0 || p > 1 would let it through.
        if (s.remaining() < 0 || !(p >= 0 && p <= 1)) {
            std::abort();
        }
        (void)s.effectiveSubscribeUrl();
    });
    tolerate([&] { HostedAccount::fromJson(map); });
    tolerate([&] { HostedGuestConfig::fromJson(map); });
    tolerate([&] { HostedUserConfig::fromJson(map); });
    tolerate([&] {
        const auto n = HostedNotice::fromJson(map);
        (void)n.contentSummary();
    });
    tolerate([&] { (void)HostedTicket::fromJson(map).priority(); });
    tolerate([&] {
        const auto plan = HostedPlan::fromJson(map);
        (void)plan.purchasePrices();
        (void)plan.contentSummary();
    });
    tolerate([&] { (void)HostedOrder::fromJson(map).planPeriod(); });
    tolerate([&] {
        const auto method = HostedPaymentMethod::fromJson(map);
        // The extremes of int64_t are included to drive the fee arithmetic to its limits.
        for (const int64_t amount : {int64_t(0), int64_t(999), INT64_MAX, INT64_MIN}) {
            (void)method.handlingFeeFor(amount);
        }
    });
    tolerate([&] {
        const auto r = HostedCheckoutResult::fromPayload(value);
        (void)r.paymentUrl();
        (void)r.completedInline();
    });
    tolerate([&] {
        const auto overview = HostedInviteOverview::fromPayload(value);
        for (const auto& code : overview.codes) {
            (void)code.registrationUrl(QString::fromStdString(text));
        }
    });
    tolerate([&] { HostedCommissionPage::fromPayload(value); });
    tolerate([&] { hosted_json::collectionFromPayload(value, {"tickets"}); });
    tolerate([&] { hosted_json::asStringList(value); });
    (void)hosted_json::asInt(value);
    (void)hosted_json::asDouble(value);

    // The first byte picks the status, so it stays reproducible from the input: 0x7B gives 369,
    // and the range is 0 to 765. Empty input stands for no status at all.
    const std::optional<int> status =
        size > 0 ? std::optional<int>(int(data[0]) * 3) : std::optional<int>();
    const QString message = hosted_api::errorMessage(value, QString::fromStdString(text), status);
    // Whatever the body, text and status, the message must come from the fixed set, so raw input
    // cannot appear in it.
    if (!hosted_messages::allowed().contains(message)) {
        std::abort();
    }
    (void)hosted_api::isStructuredHostedApiErrorBody(value);
    // The answers are ignored here; the check only has to return for each path.
    for (const char* path : {"/guest/comm/config", "/user/info", "/user/ticket/fetch",
                             "/user/invite/fetch", "/user/order/check", "/user/logout"}) {
        (void)hosted_api::isExpectedHostedApiSuccessResponse(200, value, QString(path));
    }
    return 0;
}
