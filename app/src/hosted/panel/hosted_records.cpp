/*
 * Builds the panel's account records from loosely typed JSON and derives a few values from them.
 * In hosted_json, member looks up a key and yields a shared null when it is absent, and the
 * conversion helpers turn numbers, texts and nulls into one C++ type with a neutral fallback. The
 * fromJson functions chain the two, so an absent or malformed number does not stop a record. A
 * wrong shape where a list is expected, or a blank credential, raises an exception instead. The
 * records' own methods compute from the stored fields without changing them.
 */
#include "hosted/panel/hosted_records.h"

#include "hosted/panel/hosted_content.h"

#include <QUrl>
#include <QUrlQuery>
#include <cmath>
#include <limits>

namespace app {

namespace hosted_json {

namespace {

// An integer literal: white space around it, an optional sign, decimal digits or "0x" and
// hexadecimal digits; none when it is not one or does not fit in 64 bits.
std::optional<int64_t> parseIntLiteral(const QString& text) {
    const QString t = text.trimmed();
    qsizetype at = 0;
    bool negative = false;
    if (at < t.size() && (t[at] == QLatin1Char('+') || t[at] == QLatin1Char('-'))) {
        negative = t[at] == QLatin1Char('-');
        ++at;
    }
    int base = 10;
    // The prefix counts only if at least one character follows it. A bare "0x" is read as decimal
    // and fails at the "x".
    if (t.size() - at > 2 && t[at] == QLatin1Char('0') &&
        (t[at + 1] == QLatin1Char('x') || t[at + 1] == QLatin1Char('X'))) {
        base = 16;
        at += 2;
    }
    // Reached for blank text and for a sign on its own.
    if (at >= t.size()) {
        return std::nullopt;
    }
    // Accumulated negatively so that the smallest integer fits.
    int64_t value = 0;
    const int64_t limit = std::numeric_limits<int64_t>::min();
    for (; at < t.size(); ++at) {
        const char16_t c = t[at].unicode();
        int digit = -1;
        if (c >= '0' && c <= '9') {
            digit = c - '0';
        } else if (base == 16 && c >= 'a' && c <= 'f') {
            digit = c - 'a' + 10;
        } else if (base == 16 && c >= 'A' && c <= 'F') {
            digit = c - 'A' + 10;
        }
        if (digit < 0) {
            return std::nullopt;
        }
        // Tests before multiplying, since signed overflow is undefined. The division rounds
        // towards zero, which gives the exact bound: with -922337203685477580 so far, a digit 8
        // still fits and reaches the smallest integer, while a digit 9 is refused.
        if (value < (limit + digit) / base) {
            return std::nullopt;
        }
        value = value * base - digit;
    }
    if (!negative) {
        // The smallest integer has no positive counterpart in 64 bits, so its digits without a
        // minus sign do not fit.
        if (value == limit) {
            return std::nullopt;
        }
        return -value;
    }
    return value;
}

std::optional<int64_t> numberAsInt(const Json& value) {
    // Unsigned values must be tested first, because is_number_integer holds for them too and
    // reading them as signed would turn large ones negative. Here they stop at the largest signed
    // value.
    if (value.is_number_unsigned()) {
        const auto u = value.get<uint64_t>();
        return u > uint64_t(std::numeric_limits<int64_t>::max())
                   ? std::numeric_limits<int64_t>::max()
                   : int64_t(u);
    }
    if (value.is_number_integer()) {
        return value.get<int64_t>();
    }
    if (value.is_number_float()) {
        return saturatingInt(value.get<double>());
    }
    return std::nullopt;
}

} // namespace

// Drops the fraction towards zero, so 2.9 gives 2 and -2.9 gives -2. The bounds are checked first
// because converting a double outside the range is undefined.
int64_t saturatingInt(double d) {
    if (std::isnan(d)) {
        return 0;
    }
    // This literal is rounded to 2^63 as a double, one above the largest integer, hence ">=" and
    // not ">".
    if (d >= 9223372036854775807.0) {
        return std::numeric_limits<int64_t>::max();
    }
    if (d <= -9223372036854775808.0) {
        return std::numeric_limits<int64_t>::min();
    }
    return int64_t(d);
}

// Numbers are clamped or truncated, texts must be whole integer literals, and whatever cannot be
// read becomes 0. The number 12.5 thus gives 12, but the text "12.5" gives 0.
int64_t asInt(const Json& value) {
    if (auto n = numberAsInt(value)) {
        return *n;
    }
    return parseIntLiteral(jsonText(value)).value_or(0);
}

// Differs from asInt in the fallback: null and unreadable text give none, so a caller can tell
// them from a real 0.
std::optional<int64_t> asNullableInt(const Json& value) {
    if (value.is_null()) {
        return std::nullopt;
    }
    if (auto n = numberAsInt(value)) {
        return n;
    }
    return parseIntLiteral(jsonText(value));
}

double asDouble(const Json& value) {
    double result = 0;
    if (value.is_number()) {
        result = value.get<double>();
    } else if (!value.is_null()) {
        const QString text = jsonText(value).trimmed();
        bool ok = false;
        // Plain decimal notation only: no hexadecimal, infinity or not-a-number words.
        bool plain = !text.isEmpty();
        for (const QChar c : text) {
            // The comparison with 128 is needed because isDigit also accepts the decimal digits of
            // other scripts.
            plain = plain && ((c.isDigit() && c.unicode() < 128) || c == QLatin1Char('.') ||
                              c == QLatin1Char('-') || c == QLatin1Char('+') ||
                              c == QLatin1Char('e') || c == QLatin1Char('E'));
        }
        if (plain) {
            result = text.toDouble(&ok);
        }
        if (!ok) {
            result = 0;
        }
    }
    // Amounts are computed from this; a value without a finite size counts as none.
    return std::isfinite(result) ? result : 0;
}

// A number is true unless it is 0. Text is compared without trimming, so only "1" and "true", in
// any letter case, count as true.
bool asBool(const Json& value) {
    if (value.is_boolean()) {
        return value.get<bool>();
    }
    if (value.is_number()) {
        return value.get<double>() != 0;
    }
    const QString text = jsonText(value).toLower();
    return text == u"1" || text == u"true";
}

// Blank text counts as absent, so a value that is present is trimmed and not empty.
std::optional<QString> nullableString(const Json& value) {
    if (value.is_null()) {
        return std::nullopt;
    }
    const QString text = jsonText(value).trimmed();
    if (text.isEmpty()) {
        return std::nullopt;
    }
    return text;
}

// Keeps the surrounding white space, unlike trimmedOrEmpty.
QString textOrEmpty(const Json& value) {
    return jsonText(value);
}

QString trimmedOrEmpty(const Json& value) {
    return jsonText(value).trimmed();
}

// The result is a copy. References taken into it live only as long as the returned optional.
std::optional<Json> asMap(const Json& value) {
    if (value.is_object()) {
        return value;
    }
    return std::nullopt;
}

// Returns its argument by reference, without a copy, so the result is valid only while that value
// lives.
const Json& requireMap(const Json& value) {
    if (!value.is_object()) {
        throwHostedRecordFormatError();
    }
    return value;
}

// Null, blank text and an empty map count as no entries; any other value that is not a list is a
// format error. Blank elements are dropped, so positions may shift.
QStringList asStringList(const Json& value) {
    if (isEmptyPayload(value)) {
        return {};
    }
    if (!value.is_array()) {
        throwHostedRecordFormatError();
    }
    QStringList texts;
    for (const auto& element : value) {
        const QString text = jsonText(element).trimmed();
        if (!text.isEmpty()) {
            texts << text;
        }
    }
    return texts;
}

// An empty list, false and 0 do not count as empty here.
bool isEmptyPayload(const Json& value) {
    return value.is_null() || (value.is_string() && jsonText(value).trimmed().isEmpty()) ||
           (value.is_object() && value.empty());
}

// Presence decides, not content: an alias whose value is null is still returned and ends the
// search. None means that no alias exists or that map is no object.
std::optional<Json> firstValue(const Json& map, std::initializer_list<const char*> aliases) {
    if (!map.is_object()) {
        return std::nullopt;
    }
    for (const char* alias : aliases) {
        const auto it = map.find(alias);
        if (it != map.end()) {
            return *it;
        }
    }
    return std::nullopt;
}

int64_t intAt(const Json& list, size_t position) {
    return list.is_array() && position < list.size() ? asInt(list[position]) : 0;
}

// Looks for a list that may be wrapped in up to four maps. Each step prefers the given names and
// falls back to "data". With the name "codes", {"data":{"codes":[1]}} goes through "data", then
// "codes", and returns [1].
Json collectionFromPayload(const Json& start, std::initializer_list<const char*> names) {
    if (isEmptyPayload(start)) {
        return Json::array();
    }
    const Json* value = &start;
    for (int descent = 0; descent < 4; ++descent) {
        if (value->is_array()) {
            return *value;
        }
        const Json& map = requireMap(*value);
        const Json* next = nullptr;
        for (const char* name : names) {
            if (map.contains(name)) {
                next = &map.at(name);
                break;
            }
        }
        if (!next && map.contains("data")) {
            next = &map.at("data");
        }
        // A map with neither a given name nor "data" is a format error, not an empty list.
        if (!next) {
            throwHostedRecordFormatError();
        }
        // A key that is present but empty settles the answer: "data" is not tried after an empty
        // named entry.
        if (isEmptyPayload(*next)) {
            return Json::array();
        }
        value = next;
    }
    // Checks the value reached by the fourth step, which the loop itself no longer looks at.
    if (!value->is_array()) {
        throwHostedRecordFormatError();
    }
    return *value;
}

const Json& member(const Json& map, const char* key) {
    // One null for the whole program run, so that the returned reference stays valid when the key
    // is absent. Otherwise the reference points into map and must not outlive it.
    static const Json null;
    if (!map.is_object()) {
        return null;
    }
    const auto it = map.find(key);
    return it == map.end() ? null : *it;
}

} // namespace hosted_json

using namespace hosted_json;

HostedAuthData HostedAuthData::fromJson(const Json& map) {
    HostedAuthData r;
    r.authData = trimmedOrEmpty(member(map, "auth_data"));
    // The only field of this record, so a blank one ends the parsing with an exception instead of
    // a fallback.
    if (r.authData.isEmpty()) {
        throw HostedApiException(hosted_messages::missingCredential());
    }
    return r;
}

// Numbers that are absent or unreadable become 0, so a planId of 0 does not tell whether the panel
// sent 0 or nothing.
HostedAccount HostedAccount::fromJson(const Json& map) {
    HostedAccount r;
    r.email = textOrEmpty(member(map, "email"));
    r.transferEnable = asInt(member(map, "transfer_enable"));
    r.expiredAt = asInt(member(map, "expired_at"));
    r.balance = asInt(member(map, "balance"));
    r.planId = asInt(member(map, "plan_id"));
    r.banned = asBool(member(map, "banned"));
    r.avatarUrl = nullableString(member(map, "avatar_url"));
    return r;
}

HostedSubscription HostedSubscription::fromJson(const Json& map) {
    HostedSubscription r;
    r.email = textOrEmpty(member(map, "email"));
    r.subscribeUrl = trimmedOrEmpty(member(map, "subscribe_url"));
    r.token = trimmedOrEmpty(member(map, "token"));
    if (const auto plan = asMap(member(map, "plan"))) {
        const Json& name = member(*plan, "name");
        const Json& title = member(*plan, "title");
        // The title is used only if the name is absent or null; an empty name still wins. Both
        // references point into the local copy held by plan.
        r.planName = !name.is_null() ? jsonText(name) : jsonText(title);
    }
    r.planId = asInt(member(map, "plan_id"));
    r.upload = asInt(member(map, "u"));
    r.download = asInt(member(map, "d"));
    r.transferEnable = asInt(member(map, "transfer_enable"));
    r.expiredAt = asInt(member(map, "expired_at"));
    r.resetDay = asInt(member(map, "reset_day"));
    return r;
}

// The traffic left, kept between 0 and the allowance. With an allowance of 100, 30 up and 80 down,
// the difference is -10 and the result 0.
int64_t HostedSubscription::remaining() const {
    if (transferEnable <= 0) {
        return 0;
    }
    // In 128 bits: a panel's numbers may be anything up to the 64-bit limits.
    const __int128 left = __int128(transferEnable) - upload - download;
    // The upper bound matters when a counter is negative: 100 - (-5) - 0 would be 105 and is cut
    // to 100.
    return left < 0 ? 0 : left > transferEnable ? transferEnable : int64_t(left);
}

// The used share from 0 to 1, and 0 without an allowance, which also avoids the division by zero.
// The counters are converted before they are added, so their sum cannot overflow an integer.
double HostedSubscription::progress() const {
    if (transferEnable <= 0) {
        return 0;
    }
    const double used = (double(upload) + double(download)) / double(transferEnable);
    return used < 0 ? 0 : used > 1 ? 1 : used;
}

// Adds the separate token to the address when its query has none. An address that strict parsing
// rejects, one that already has a token, and any address when the record has no token come back
// merely trimmed.
QString HostedSubscription::effectiveSubscribeUrl() const {
    const QString url = subscribeUrl.trimmed();
    QUrl parsed(url, QUrl::StrictMode);
    if (!parsed.isValid()) {
        return url;
    }
    QUrlQuery query(parsed);
    if (!query.queryItemValue(QStringLiteral("token"), QUrl::FullyDecoded).trimmed().isEmpty()) {
        return url;
    }
    if (token.trimmed().isEmpty()) {
        return url;
    }
    // Encoded before it enters the query, so that an "&" or "=" inside the token cannot be read as
    // a separator.
    const QString value = QString::fromUtf8(QUrl::toPercentEncoding(token.trimmed()));
    // Taken in encoded form, so the other parameters keep their escapes when the query is rebuilt.
    auto items = query.queryItems(QUrl::FullyEncoded);
    bool placed = false;
    for (auto it = items.begin(); it != items.end();) {
        // The first "token" item keeps its place and gets the value; further ones are erased. With
        // the token "x y", "?a=1&token=&b=2" becomes "?a=1&token=x%20y&b=2".
        if (it->first == u"token") {
            if (placed) {
                it = items.erase(it);
                continue;
            }
            it->second = value;
            placed = true;
        }
        ++it;
    }
    if (!placed) {
        items.append({QStringLiteral("token"), value});
    }
    QUrlQuery rebuilt;
    rebuilt.setQueryItems(items);
    parsed.setQuery(rebuilt);
    return parsed.toString(QUrl::FullyEncoded);
}

HostedGuestConfig HostedGuestConfig::fromJson(const Json& map) {
    HostedGuestConfig r;
    r.isEmailVerify = asBool(member(map, "is_email_verify"));
    r.isInviteForce = asBool(member(map, "is_invite_force"));
    const Json& recaptcha = member(map, "is_recaptcha");
    // The second key counts only if the first is absent or null; an explicit false in
    // "is_recaptcha" stands.
    r.isRecaptcha = asBool(!recaptcha.is_null() ? recaptcha : member(map, "recaptcha_enable"));
    r.appUrl = nullableString(member(map, "app_url"));
    return r;
}

HostedUserConfig HostedUserConfig::fromJson(const Json& map) {
    HostedUserConfig r;
    // An absent, null or blank symbol falls back to "¥", so the field is not empty after parsing.
    r.currencySymbol = nullableString(member(map, "currency_symbol")).value_or(QStringLiteral("¥"));
    // A value that is neither empty nor a list throws here and fails the whole record, unlike the
    // two fields around it.
    r.withdrawMethods = asStringList(member(map, "withdraw_methods"));
    r.withdrawClose = asBool(member(map, "withdraw_close"));
    return r;
}

HostedNotice HostedNotice::fromJson(const Json& map) {
    HostedNotice r;
    r.id = asInt(member(map, "id"));
    r.title = trimmedOrEmpty(member(map, "title"));
    // Stored as received, markup included. contentSummary and contentText clean it anew on every
    // call.
    r.content = textOrEmpty(member(map, "content"));
    r.imgUrl = nullableString(member(map, "img_url"));
    r.tags = asStringList(member(map, "tags"));
    r.createdAt = asInt(member(map, "created_at"));
    return r;
}

// Uses the default limit of 180 code points; contentText differs only in its larger limit.
QString HostedNotice::contentSummary() const {
    return sanitizeHostedContent(content);
}

QString HostedNotice::contentText() const {
    return sanitizeHostedContent(content, 8000);
}

HostedTicket HostedTicket::fromJson(const Json& map) {
    HostedTicket r;
    r.id = asInt(member(map, "id"));
    r.subject = textOrEmpty(member(map, "subject"));
    r.level = asInt(member(map, "level"));
    r.status = asInt(member(map, "status"));
    r.replyStatus = asInt(member(map, "reply_status"));
    r.createdAt = asInt(member(map, "created_at"));
    return r;
}

// Values outside 0 to 2, negative ones included, are unknown. An absent or unreadable level has
// become 0 in fromJson and therefore shows as low.
HostedTicketPriority HostedTicket::priority() const {
    switch (level) {
    case 0:
        return HostedTicketPriority::low;
    case 1:
        return HostedTicketPriority::medium;
    case 2:
        return HostedTicketPriority::high;
    default:
        return HostedTicketPriority::unknown;
    }
}

} // namespace app
