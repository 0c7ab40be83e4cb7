#pragma once

// The checks a subscription response passes before the download takes it: a usable Clash
// configuration, a redirect that may be followed, or a panel's own error answer. They give a
// short reason code (none when the response passes) instead of raising, so that the caller can
// log it and try another route. Also the rule every subscription URL and redirect target obeys.

#include "common/data/json.h"
#include "hosted/transport/hosted_http.h"

#include <QByteArray>
#include <QString>
#include <QUrl>
#include <optional>

namespace app {

inline constexpr qint64 kHostedSubscriptionMaximumBytes = 20'971'520;

// Whether a status is one of the redirects the download follows (301, 302, 303, 307, 308).
bool isHostedSubscriptionRedirectStatus(int status);

// The one "location" value of a response, or none; more than one value is a StateError.
std::optional<QByteArray> singleHostedHeaderValue(const HostedHttpResponse& response,
                                                  const QByteArray& name);

// The reason a response is not acceptable, or none.
std::optional<QString>
subscriptionResponseValidationFailure(const HostedHttpResponse& response,
                                      const std::optional<QUrl>& redirectBaseUri = std::nullopt,
                                      int redirectsRemaining = 3);

// reason + "-" + a content-type word + "-" + a size word, for log lines.
QString subscriptionValidationCategory(const HostedHttpResponse& response, const QString& reason);

std::optional<QString> clashYamlValidationFailure(const QString& text);
// A proxy's port as the checks read it: 1 to 65535, a whole number or its text; none otherwise.
std::optional<int> clashProxyPort(const Json& value);
std::optional<QString> clashProxyListValidationFailure(const Json& list);

// The URL unchanged when it is a safe HTTPS destination (port 443, no user information or
// fragment, a public address or a dotted name that is not localhost); otherwise FormatError
// "Hosted subscription URL must use a safe HTTPS destination."
QUrl validateSubscriptionUri(const QUrl& uri);

// A response body as bytes: bytes as they are, text as UTF-8, anything else empty.
QByteArray hostedResponseBytes(const std::variant<QByteArray, QString, Json>& data);

// The body decoded as strict UTF-8, or none when it is malformed.
std::optional<QString> decodeStrictUtf8(const QByteArray& bytes);

bool looksLikeHostedHtml(const HostedHttpResponse& response);
bool isAuthoritativeSubscriptionError(const QByteArray& body);

} // namespace app
