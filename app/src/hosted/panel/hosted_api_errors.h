#pragma once

// The panel API's one error and the rules that turn server answers, statuses and transport
// failures into its fixed user messages. Server and transport texts are never shown.

#include "common/base/errors.h"
#include "common/data/json.h"
#include "hosted/transport/transport_errors.h"

#include <QString>
#include <QStringList>
#include <optional>

namespace app {

class HostedApiException : public Error {
public:
    explicit HostedApiException(const QString& message,
                                std::optional<int> statusCode = std::nullopt)
        : Error(message)
        , m_statusCode(statusCode) {}
    QString typeName() const override { return QStringLiteral("HostedApiException"); }
    std::optional<int> statusCode() const { return m_statusCode; }

private:
    std::optional<int> m_statusCode;
};

// The kinds of failure of an HTTP client call that brought no response: the transport's own.
using HostedHttpErrorKind = HttpErrorKind;

namespace hosted_messages {
// The fixed messages of panel failures, in the current language. Thrown messages are compared
// with these, so a message is made when it is thrown and when it is compared.
QString missingCredential();
QString recordFormat();
QString noInAppOrders();
QString invalidRenewal();
QString orderMissing();
QString invalidSignInLink();
QString abnormalAnswer();
QString unexpectedShape();
QString requestFailed();
QString notRegistered();
QString wrongPassword();
QString wrongCredentials();
QString suspended();
QString unavailable();
QString badSubmission();
QString noEndpoint();
QString timeout();
QString allRoutesDown();
QString gatewaysFailed();
QString cannotConnect();
QString stateChanged();
QString tooManyRequests();
QString serverError();
QString certificate();
QString cancelled();
// Not an allowed message: thrown as it is when no API address is usable.
QString invalidAddress();

// The 25 messages that sanitising lets through unchanged.
QStringList allowed();
} // namespace hosted_messages

// The record format error of the panel record readers.
[[noreturn]] void throwHostedRecordFormatError();

namespace hosted_api {

// A text is decoded as JSON when it is JSON and stays a text otherwise; other values as they are.
Json decodeBody(const Json& data);
// 1 to 500 characters after trimming and no HTML markers.
bool isSafePlainApiMessage(const QString& text);
// The allowed message a server text stands for, or none.
std::optional<QString> normalizeHostedApiMessage(const QString& text, std::optional<int> status);
QString hostedApiStatusErrorMessage(std::optional<int> status);
QString networkErrorMessage(HostedHttpErrorKind kind);
// The message of an error answer: from its body's texts, else its reason text, else its status.
QString errorMessage(const Json& body, const std::optional<QString>& statusMessage,
                     std::optional<int> status);
// A copy whose message is an allowed one and whose status lies from 100 to 599 (or none).
HostedApiException sanitizedHostedApiException(const HostedApiException& error);

bool isMeaningfulHostedApiError(const Json& value, int depth = 0);
bool isStructuredHostedApiErrorBody(const Json& body);
// Whether a success answer for the path has the shape the client reads.
bool isExpectedHostedApiSuccessResponse(std::optional<int> status, const Json& body,
                                        const QString& path);

} // namespace hosted_api

} // namespace app
