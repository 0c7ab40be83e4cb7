/*
 * Turns panel answers, HTTP statuses and transport failures into fixed localized messages, and
 * checks that a success answer has a shape the client can read. errorMessage collects texts from
 * the body, drops the unfit ones and matches the rest through normalizeHostedApiMessage; a fit
 * text that matches nothing gives the general server error, and without a fit text the reason text
 * and then the status decide. sanitizedHostedApiException puts an existing exception through the
 * same matching. Texts are made anew from the current localization at each call, so comparing them
 * holds only while the language stays the same.
 */
#include "hosted/panel/hosted_api_errors.h"

#include "hosted/panel/panel_message_patterns.h"
#include "l10n/l10n.h"

#include <array>
#include <initializer_list>

namespace app {

namespace hosted_messages {
QString missingCredential() {
    return currentAppLocalizations().hostedErrMissingCredential();
}

QString recordFormat() {
    return currentAppLocalizations().hostedErrRecordFormat();
}

QString noInAppOrders() {
    return currentAppLocalizations().hostedErrNoInAppOrders();
}

QString invalidRenewal() {
    return currentAppLocalizations().hostedErrInvalidRenewal();
}

QString orderMissing() {
    return currentAppLocalizations().hostedErrOrderMissing();
}

QString invalidSignInLink() {
    return currentAppLocalizations().hostedErrInvalidSignInLink();
}

QString abnormalAnswer() {
    return currentAppLocalizations().hostedErrAbnormalAnswer();
}

QString unexpectedShape() {
    return currentAppLocalizations().hostedErrUnexpectedShape();
}

QString requestFailed() {
    return currentAppLocalizations().hostedErrRequestFailed();
}

QString notRegistered() {
    return currentAppLocalizations().hostedErrNotRegistered();
}

QString wrongPassword() {
    return currentAppLocalizations().hostedErrWrongPassword();
}

QString wrongCredentials() {
    return currentAppLocalizations().hostedErrWrongCredentials();
}

QString suspended() {
    return currentAppLocalizations().hostedAccountSuspended();
}

QString unavailable() {
    return currentAppLocalizations().hostedErrUnavailable();
}

QString badSubmission() {
    return currentAppLocalizations().hostedErrBadSubmission();
}

QString noEndpoint() {
    return currentAppLocalizations().hostedErrNoEndpoint();
}

QString timeout() {
    return currentAppLocalizations().hostedErrTimeout();
}

QString allRoutesDown() {
    return currentAppLocalizations().hostedErrAllRoutesDown();
}

QString gatewaysFailed() {
    return currentAppLocalizations().hostedErrGatewaysFailed();
}

QString cannotConnect() {
    return currentAppLocalizations().hostedErrCannotConnect();
}

QString stateChanged() {
    return currentAppLocalizations().hostedErrStateChanged();
}

QString tooManyRequests() {
    return currentAppLocalizations().hostedErrTooManyRequests();
}

QString serverError() {
    return currentAppLocalizations().hostedErrServerError();
}

QString certificate() {
    return currentAppLocalizations().hostedErrCertificate();
}

QString cancelled() {
    return currentAppLocalizations().hostedErrCancelled();
}

QString invalidAddress() {
    return currentAppLocalizations().hostedErrInvalidAddress();
}

// A message missing from this list does not survive sanitizedHostedApiException unchanged: its
// text is matched like a server text or replaced by the message of its status. A new message
// function therefore needs an entry here as well, unless it is meant to be left out as
// invalidAddress is.
QStringList allowed() {
    return {
        missingCredential(), recordFormat(),      noInAppOrders(),  invalidRenewal(),
        orderMissing(),      invalidSignInLink(), abnormalAnswer(), unexpectedShape(),
        requestFailed(),     notRegistered(),     wrongPassword(),  wrongCredentials(),
        suspended(),         unavailable(),       badSubmission(),  noEndpoint(),
        timeout(),           allRoutesDown(),     gatewaysFailed(), cannotConnect(),
        stateChanged(),      tooManyRequests(),   serverError(),    certificate(),
        cancelled(),
    };
}
} // namespace hosted_messages

void throwHostedRecordFormatError() {
    throw HostedApiException(hosted_messages::recordFormat());
}

namespace hosted_api {

namespace {

// Matches substrings, not whole words, and is case sensitive. Callers lower the text first and
// pass lowercase words; "user" is also found in "username".
template <class Words>
bool containsAnyWord(const QString& text, const Words& words) {
    for (const char16_t* word : words) {
        if (text.contains(QStringView(word))) {
            return true;
        }
    }
    return false;
}

bool containsAny(const QString& text, std::initializer_list<const char16_t*> words) {
    return containsAnyWord(text, words);
}

template <std::size_t N>
bool containsAny(const QString& text, const std::array<const char16_t*, N>& words) {
    return containsAnyWord(text, words);
}

// Tests presence, not content: a key whose value is null counts as held. Any other kind of value
// than an object gives false, so callers need no type check first.
bool holds(const Json& map, const char* key) {
    return map.is_object() && map.contains(key);
}

bool holdsAny(const Json& map, std::initializer_list<const char*> keys) {
    for (const char* key : keys) {
        if (holds(map, key)) {
            return true;
        }
    }
    return false;
}

bool hasHostedMapKeys(const Json& item, std::initializer_list<const char*> keys) {
    if (!item.is_object()) {
        return false;
    }
    for (const char* key : keys) {
        if (!item.contains(key)) {
            return false;
        }
    }
    return true;
}

// An empty array passes, since no item fails the test, so an account without orders or tickets
// still has a valid answer. The item keys must be present but may hold null.
bool isHostedList(const Json& value, std::initializer_list<const char*> itemKeys) {
    if (!value.is_array()) {
        return false;
    }
    for (const auto& item : value) {
        if (!hasHostedMapKeys(item, itemKeys)) {
            return false;
        }
    }
    return true;
}

// Walks down through at most three objects to the list. With the names tickets and data,
// {"data":{"tickets":[...]}} takes data in the first round and tickets in the second, then checks
// the array. A bare array skips the loop, and whatever is still an object after three rounds is
// refused by isHostedList.
bool isHostedNamedList(const Json& start, std::initializer_list<const char*> names,
                       std::initializer_list<const char*> itemKeys) {
    const Json* value = &start;
    for (int i = 0; i < 3 && value->is_object(); ++i) {
        const Json* next = nullptr;
        // The order of names is their priority: the first one present is followed, even if a later
        // one would lead to a list.
        for (const char* name : names) {
            if (value->contains(name)) {
                next = &value->at(name);
                break;
            }
        }
        // A null under the chosen name refuses the answer, unlike an empty array, which passes.
        if (!next || next->is_null()) {
            return false;
        }
        value = next;
    }
    return isHostedList(*value, itemKeys);
}

// Accepts the spellings of a switch: true, 1, "1" and " TRUE " pass, while 2, 1.0, "yes" and null
// do not.
bool isFlagValue(const Json& value) {
    if (value.is_boolean()) {
        return true;
    }
    if (value.is_number_integer()) {
        return value.get<int64_t>() == 0 || value.get<int64_t>() == 1;
    }
    if (value.is_string()) {
        const QString text = jsonText(value).trimmed().toLower();
        return text == u"0" || text == u"1" || text == u"true" || text == u"false";
    }
    return false;
}

// One known flag is enough to recognise the configuration, but each flag that is present must hold
// a flag value, so a null flag refuses the whole map. The descriptive texts may be absent or null.
// The first test also refuses payloads that are not objects, which the later lookups rely on.
bool isHostedGuestConfigMap(const Json& payload) {
    static constexpr std::initializer_list<const char*> kFlags = {
        "is_email_verify", "is_invite_force", "is_recaptcha", "recaptcha_enable"};
    if (!holdsAny(payload, kFlags)) {
        return false;
    }
    for (const char* key : kFlags) {
        if (payload.contains(key) && !isFlagValue(payload.at(key))) {
            return false;
        }
    }
    for (const char* key : {"app_description", "app_url", "logo", "recaptcha_site_key"}) {
        if (payload.contains(key) && !payload.at(key).is_null() && !payload.at(key).is_string()) {
            return false;
        }
    }
    return true;
}

bool hasNonBlankText(const Json& map, const char* key) {
    return holds(map, key) && map.at(key).is_string() && !jsonText(map.at(key)).trimmed().isEmpty();
}

} // namespace

// Decoding is done once and not repeated: a text that decodes to another text is returned as that
// inner text.
Json decodeBody(const Json& data) {
    if (!data.is_string()) {
        return data;
    }
    const auto& text = data.get_ref<const std::string&>();
    std::optional<Json> decoded = tryParseJson(text);
    return decoded ? std::move(*decoded) : data;
}

// The size counts UTF-16 units of the trimmed text, so 500 pass and 501 do not. The markers leave
// out the closing bracket, which lets them match tags with attributes too.
bool isSafePlainApiMessage(const QString& text) {
    const QString trimmed = text.trimmed();
    if (trimmed.isEmpty() || trimmed.size() > 500) {
        return false;
    }
    const QString lower = trimmed.toLower();
    return !containsAny(lower, {u"<html", u"<!doctype", u"<body"});
}

// The tests run in order and the first match wins, so their order is part of the rule. Of the
// statuses only 401 matters here, and only after the more specific texts: "Account suspended" with
// 401 still gives the suspended message. English words are sought in the lowered text, the Chinese
// patterns in the trimmed one.
std::optional<QString> normalizeHostedApiMessage(const QString& text, std::optional<int> status) {
    using namespace hosted_messages;
    const QString trimmed = text.trimmed();
    if (!isSafePlainApiMessage(trimmed)) {
        return std::nullopt;
    }
    const QString lower = trimmed.toLower();
    if (containsAny(lower, {u"account not found", u"user not found", u"email not found",
                            u"account does not exist", u"user does not exist",
                            u"email does not exist", u"not registered", u"unregistered"}) ||
        containsAny(trimmed, panel_patterns::kUnregisteredChinese)) {
        return notRegistered();
    }
    // "disabled", "forbidden" and "blocked" also describe features and requests ("registration
    // disabled"); they mean a suspended account only where the text speaks of one.
    if (containsAny(lower, {u"banned", u"suspended"}) ||
        (containsAny(lower, {u"disabled", u"forbidden", u"blocked"}) &&
         containsAny(lower, {u"account", u"user"})) ||
        containsAny(trimmed, panel_patterns::kSuspendedChinese)) {
        return suspended();
    }
    // Must stay ahead of the password test: "Incorrect email or password" also contains "password"
    // and "incorrect" and would otherwise be told as a wrong password.
    if (containsAny(lower, {u"incorrect email or password", u"invalid credentials",
                            u"invalid login", u"incorrect email"}) ||
        containsAny(trimmed, panel_patterns::kEmailOrPasswordChinese)) {
        return wrongCredentials();
    }
    if ((lower.contains(u"password") &&
         containsAny(lower, {u"incorrect", u"wrong", u"invalid", u"mismatch", u"error"})) ||
        containsAny(trimmed, panel_patterns::kWrongPasswordChineseWide)) {
        return wrongPassword();
    }
    // With status 401 any fit text that reaches this point is about credentials, whatever its
    // words; the tests below then see other statuses only.
    if (status == 401 || lower.contains(u"credential")) {
        return wrongCredentials();
    }
    if (containsAny(lower, {u"too many", u"rate limit"})) {
        return tooManyRequests();
    }
    if (containsAny(lower, {u"temporarily unavailable", u"service unavailable",
                            u"internal server error", u"upstream connect error"})) {
        return unavailable();
    }
    // None tells the caller that the text was not recognised, which leaves the choice of a
    // fallback to it.
    return std::nullopt;
}

// Statuses without a case of their own share the general failure: 502 gives unavailable, 418 gives
// requestFailed. There is no upper bound on the 500 range, so callers with doubtful statuses have
// to drop them first, as sanitizedHostedApiException does.
QString hostedApiStatusErrorMessage(std::optional<int> status) {
    using namespace hosted_messages;
    if (!status) {
        return requestFailed();
    }
    const int s = *status;
    if (s == 401) {
        return wrongCredentials();
    }
    if (s == 403) {
        return suspended();
    }
    if (s >= 500) {
        return unavailable();
    }
    if (s == 400 || s == 422) {
        return badSubmission();
    }
    if (s == 404) {
        return noEndpoint();
    }
    if (s == 408) {
        return timeout();
    }
    if (s == 409) {
        return stateChanged();
    }
    if (s == 429) {
        return tooManyRequests();
    }
    return requestFailed();
}

QString networkErrorMessage(HostedHttpErrorKind kind) {
    using namespace hosted_messages;
    // There is no default case, so a compiler that warns about unhandled enumerators can point out
    // a new kind. Until it gets a case, it ends in cannotConnect below.
    switch (kind) {
    case HostedHttpErrorKind::badCertificate:
        return certificate();
    case HostedHttpErrorKind::cancel:
        return cancelled();
    case HostedHttpErrorKind::connectionTimeout:
    case HostedHttpErrorKind::sendTimeout:
    case HostedHttpErrorKind::receiveTimeout:
        return timeout();
    case HostedHttpErrorKind::badResponse:
        return unavailable();
    case HostedHttpErrorKind::connectionError:
    case HostedHttpErrorKind::unknown:
        break;
    }
    return cannotConnect();
}

// Candidates are tried from the outermost level inwards. With status 400,
// {"message":"Oops","data":{"error":"Wrong password"}} yields "Oops", which matches nothing, and
// then "Wrong password", which gives the wrong password message.
QString errorMessage(const Json& body, const std::optional<QString>& statusMessage,
                     std::optional<int> status) {
    QStringList candidates;
    const Json* current = &body;
    // Looks at the body and at most two levels of "data" below it, and stops at the first value
    // that is not an object.
    for (int level = 0; level < 3 && current->is_object(); ++level) {
        for (const char* key : {"message", "error"}) {
            const auto it = current->find(key);
            if (it != current->end() && !it->is_null()) {
                candidates << jsonText(*it);
            }
        }
        // Validation errors are expected as an object from field to text or list of texts. Its
        // first entry alone is taken, and of a list the first text; an empty list adds nothing.
        const auto errors = current->find("errors");
        if (errors != current->end() && errors->is_object() && !errors->empty()) {
            const Json& first = errors->begin().value();
            if (first.is_array()) {
                if (!first.empty()) {
                    candidates << jsonText(first.front());
                }
            } else {
                candidates << jsonText(first);
            }
        }
        const auto data = current->find("data");
        if (data == current->end()) {
            break;
        }
        current = &*data;
    }
    if (body.is_string()) {
        candidates << jsonText(body);
    }
    // Only texts fit to show count: an empty answer or an HTML page says nothing, and its
    // status speaks instead.
    candidates.removeIf([](const QString& text) { return !isSafePlainApiMessage(text); });
    // Each candidate gets its chance before the general error is chosen, so a recognised inner
    // text beats an unrecognised outer one.
    for (const auto& candidate : candidates) {
        if (auto message = normalizeHostedApiMessage(candidate, status)) {
            return *message;
        }
    }
    // The server did say something, but nothing this client knows. The status is not consulted:
    // {"message":"Nope"} with 404 gives the general server error, not noEndpoint.
    if (!candidates.isEmpty()) {
        return hosted_messages::serverError();
    }
    // A missing reason becomes an empty text, which normalizeHostedApiMessage turns down, so the
    // status decides.
    if (auto message = normalizeHostedApiMessage(statusMessage.value_or(QString()), status)) {
        return *message;
    }
    return hostedApiStatusErrorMessage(status);
}

HostedApiException sanitizedHostedApiException(const HostedApiException& error) {
    std::optional<int> status = error.statusCode();
    // Has to come before the status is used: 700 would otherwise count as a server failure in the
    // lookup by status. Once dropped, it leads to the general failure message.
    if (status && (*status < 100 || *status > 599)) {
        status.reset();
    }
    // A panel's own words (a wrong password, say) are read into this client's text in the user's
    // language; anything else is told by its status.
    if (hosted_messages::allowed().contains(error.message())) {
        return HostedApiException(error.message(), status);
    }
    // Both ways end in a message from allowed(), so sanitising the result again leaves it as it is
    // while the language is unchanged.
    const std::optional<QString> known = normalizeHostedApiMessage(error.message(), status);
    return HostedApiException(known ? *known : hostedApiStatusErrorMessage(status), status);
}

// Looks for one fit text anywhere in nested lists and maps; numbers and booleans do not count, so
// an error of 0 or false means nothing. Depth 3 is still read: the text in [[["x"]]] is found, but
// with one more list around it it is not.
bool isMeaningfulHostedApiError(const Json& value, int depth) {
    if (depth > 3 || value.is_null()) {
        return false;
    }
    if (value.is_string()) {
        return isSafePlainApiMessage(jsonText(value));
    }
    if (value.is_array() || value.is_object()) {
        for (const auto& element : value) {
            if (isMeaningfulHostedApiError(element, depth + 1)) {
                return true;
            }
        }
    }
    return false;
}

// Judges texts alone, without the status, so {"message":"ok"} counts as well. {"message":""} does
// not, and the search goes on in "data".
bool isStructuredHostedApiErrorBody(const Json& body) {
    // Iterative over "data": a deeply nested body must not exhaust the stack.
    const Json* current = &body;
    while (current->is_object()) {
        for (const char* key : {"message", "error", "errors"}) {
            const auto it = current->find(key);
            if (it != current->end() && isMeaningfulHostedApiError(*it)) {
                return true;
            }
        }
        const auto data = current->find("data");
        if (data == current->end()) {
            return false;
        }
        current = &*data;
    }
    return false;
}

// A missing status counts as 0 and is refused. The checks ask for the few keys that identify an
// answer, not for each field the record readers use.
bool isExpectedHostedApiSuccessResponse(std::optional<int> status, const Json& rawBody,
                                        const QString& path) {
    const int code = status.value_or(0);
    if (code < 200 || code > 299) {
        return false;
    }
    // payload points into this local copy, so body must stay alive and unchanged until the checks
    // are done.
    const Json body = decodeBody(rawBody);
    const Json* payload = &body;
    // Peels off up to three envelopes that hold "data" and nothing else. An object with other
    // members beside "data" is kept as the payload, so those members stay visible to the checks.
    for (int i = 0;
         i < 3 && payload->is_object() && payload->size() == 1 && payload->contains("data"); ++i) {
        payload = &payload->at("data");
    }
    const Json& p = *payload;
    // Matching by suffix accepts any prefix before the route. A path with something after the
    // route, such as a query, matches none and gets the general check at the end.
    const auto ends = [&](const char* suffix) { return path.endsWith(QLatin1String(suffix)); };
    if (ends("/guest/comm/config")) {
        return isHostedGuestConfigMap(p);
    }
    if (ends("/passport/auth/login") || ends("/passport/auth/register")) {
        return holds(p, "auth_data") && !jsonText(p.at("auth_data")).trimmed().isEmpty();
    }
    if (ends("/user/info")) {
        return hasNonBlankText(p, "email") &&
               holdsAny(p, {"transfer_enable", "expired_at", "plan_id", "banned"});
    }
    if (ends("/user/getSubscribe")) {
        return holdsAny(p, {"subscribe_url", "token", "transfer_enable", "u", "d", "expired_at",
                            "plan_id", "email"});
    }
    if (ends("/user/plan/fetch")) {
        return isHostedList(p, {"id", "name"});
    }
    if (ends("/user/order/fetch")) {
        return isHostedList(p, {"trade_no", "status"});
    }
    if (ends("/user/order/getPaymentMethod")) {
        return isHostedList(p, {"id", "name"});
    }
    if (ends("/user/ticket/fetch")) {
        return isHostedNamedList(p, {"tickets", "data"}, {"id", "subject"});
    }
    if (ends("/user/notice/fetch")) {
        return isHostedNamedList(p, {"notices", "data"}, {"id", "title"});
    }
    // Codes may be absent or null as long as one of the other keys is there, but codes that are
    // present must form a proper list. holdsAny has already ruled out payloads that are not
    // objects, which find relies on.
    if (ends("/user/invite/fetch")) {
        if (!holdsAny(p, {"codes", "stat", "registered_users"})) {
            return false;
        }
        const auto codes = p.find("codes");
        return codes == p.end() || codes->is_null() || isHostedList(*codes, {"id", "code"});
    }
    if (ends("/user/invite/details")) {
        return isHostedNamedList(p, {"records", "items", "data"}, {"id", "trade_no"});
    }
    if (ends("/user/order/detail")) {
        return holds(p, "trade_no") && holds(p, "status");
    }
    // The answer is a bare number: {"data":3} has been unwrapped to 3 by now.
    if (ends("/user/order/check")) {
        return p.is_number_integer();
    }
    if (ends("/user/comm/config")) {
        return holdsAny(p, {"currency", "currency_symbol", "withdraw_methods",
                            "commission_distribution_enable"});
    }
    if (ends("/client/app/getVersion")) {
        for (const char* key : {"version", "android_version", "windows_version", "macos_version"}) {
            if (hasNonBlankText(p, key)) {
                return true;
            }
        }
        return false;
    }
    // Asks the body, not the unwrapped payload: for {"data":true} the payload is just true and no
    // longer has the key. A null under "data" is accepted too.
    return holds(body, "data");
}

} // namespace hosted_api

} // namespace app
