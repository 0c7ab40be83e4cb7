#pragma once

// The panel's account-side records, read leniently: a scalar of the wrong kind becomes a default,
// and only a missing map or list is an error (the record format error).

#include "common/data/json.h"
#include "hosted/panel/hosted_api_errors.h"

#include <QString>
#include <QStringList>
#include <cstdint>
#include <initializer_list>
#include <optional>

namespace app {

// The tolerant readers. A missing value is passed as null.
namespace hosted_json {
// A panel's figures can be anything: beyond the integers they saturate rather than wrap; NaN is 0.
int64_t saturatingInt(double d);
int64_t asInt(const Json& value);
std::optional<int64_t> asNullableInt(const Json& value);
double asDouble(const Json& value);
bool asBool(const Json& value);
std::optional<QString> nullableString(const Json& value);
// The text form, or the empty text for null; textOrEmpty does not trim, trimmedOrEmpty does.
QString textOrEmpty(const Json& value);
QString trimmedOrEmpty(const Json& value);
// The map itself, or none when the value is no map.
std::optional<Json> asMap(const Json& value);
// The map, or the record format error.
const Json& requireMap(const Json& value);
QStringList asStringList(const Json& value);
// Null, a blank text and an empty map; not an empty list.
bool isEmptyPayload(const Json& value);
// The value under the first alias the map holds (null when it holds it as null); none when it
// holds none.
std::optional<Json> firstValue(const Json& map, std::initializer_list<const char*> aliases);
int64_t intAt(const Json& list, size_t position);
// The list at the top or under the named keys (then "data"), through at most four maps.
Json collectionFromPayload(const Json& value, std::initializer_list<const char*> names);
// The member under key, or null when the map lacks it.
const Json& member(const Json& map, const char* key);
} // namespace hosted_json

struct HostedAuthData {
    QString authData;
    // Fails with the missing-credential message when "auth_data" is absent or blank.
    static HostedAuthData fromJson(const Json& map);
    bool operator==(const HostedAuthData&) const = default;
};

struct HostedAccount {
    QString email;
    int64_t transferEnable = 0;
    int64_t expiredAt = 0;
    int64_t balance = 0;
    int64_t planId = 0;
    bool banned = false;
    std::optional<QString> avatarUrl;
    static HostedAccount fromJson(const Json& map);
    bool operator==(const HostedAccount&) const = default;
};

struct HostedSubscription {
    QString email;
    QString subscribeUrl;
    QString token;
    QString planName;
    int64_t planId = 0;
    int64_t upload = 0;
    int64_t download = 0;
    int64_t transferEnable = 0;
    int64_t expiredAt = 0;
    int64_t resetDay = 0;
    static HostedSubscription fromJson(const Json& map);

    int64_t remaining() const;
    double progress() const;
    // The subscribe URL with the token as its "token" parameter unless it already carries one.
    QString effectiveSubscribeUrl() const;
    bool operator==(const HostedSubscription&) const = default;
};

struct HostedGuestConfig {
    bool isEmailVerify = false;
    bool isInviteForce = false;
    bool isRecaptcha = false;
    std::optional<QString> appUrl;
    static HostedGuestConfig fromJson(const Json& map);
    bool operator==(const HostedGuestConfig&) const = default;
};

struct HostedUserConfig {
    QString currencySymbol = QStringLiteral("¥");
    QStringList withdrawMethods;
    bool withdrawClose = false;
    static HostedUserConfig fromJson(const Json& map);
    bool operator==(const HostedUserConfig&) const = default;
};

struct HostedNotice {
    int64_t id = 0;
    QString title;
    QString content;
    std::optional<QString> imgUrl;
    QStringList tags;
    int64_t createdAt = 0;
    static HostedNotice fromJson(const Json& map);

    QString contentSummary() const; // one line, at most 180 characters
    QString contentText() const;    // one line, at most 8000 characters
    bool operator==(const HostedNotice&) const = default;
};

enum class HostedTicketPriority { low, medium, high, unknown };

struct HostedTicket {
    int64_t id = 0;
    QString subject;
    int64_t level = 0;
    int64_t status = 0;      // 0 open, anything else closed
    int64_t replyStatus = 0; // 0 not replied, anything else replied
    int64_t createdAt = 0;
    static HostedTicket fromJson(const Json& map);

    HostedTicketPriority priority() const;
    bool operator==(const HostedTicket&) const = default;
};

struct HostedClientAppVersion {
    QString version;
    QString downloadUrl;
    QString changelog;
    QString minVersion;
    bool force = false;
    bool operator==(const HostedClientAppVersion&) const = default;
};

} // namespace app
