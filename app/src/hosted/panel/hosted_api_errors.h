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
inline const QString kMissingCredential =
    QStringLiteral("登录成功，但服务端未返回登录凭证，请稍后重试。");
inline const QString kRecordFormat = QStringLiteral("服务端返回的数据格式不正确，请稍后重试。");
inline const QString kNoInAppOrders = QStringLiteral("当前服务端不支持应用内下单。");
inline const QString kInvalidRenewal =
    QStringLiteral("服务端返回的更新凭证无效，请重新登录后重试。");
inline const QString kOrderMissing = QStringLiteral("下单失败，服务端未返回订单信息。");
inline const QString kInvalidSignInLink = QStringLiteral("服务端返回的登录链接无效，请稍后重试。");
inline const QString kAbnormalAnswer = QStringLiteral("服务响应异常，请稍后重试。");
inline const QString kUnexpectedShape = QStringLiteral("服务端返回的数据格式无效，请稍后重试。");
inline const QString kRequestFailed = QStringLiteral("服务请求失败，请稍后重试。");
inline const QString kNotRegistered = QStringLiteral("账号未注册");
inline const QString kWrongPassword = QStringLiteral("密码错误");
inline const QString kWrongCredentials = QStringLiteral("邮箱或密码错误");
inline const QString kSuspended = QStringLiteral("该账户已被停止使用");
inline const QString kUnavailable = QStringLiteral("服务端暂时不可用，请稍后重试。");
inline const QString kBadSubmission = QStringLiteral("提交的信息有误，请检查后重试。");
inline const QString kNoEndpoint = QStringLiteral("请求的服务接口不存在，请稍后重试。");
inline const QString kTimeout = QStringLiteral("服务响应超时，请检查网络后重试。");
inline const QString kAllRoutesDown = QStringLiteral("服务端和内置网络不可用，请稍后重试");
inline const QString kGatewaysFailed = QStringLiteral("网关轮询失败，请稍后重试");
inline const QString kCannotConnect = QStringLiteral("无法连接服务，请检查网络后重试。");
inline const QString kStateChanged = QStringLiteral("请求状态已发生变化，请刷新后重试。");
inline const QString kTooManyRequests = QStringLiteral("请求过于频繁，请稍后重试。");
inline const QString kServerError = QStringLiteral("服务端返回错误，请稍后重试。");
inline const QString kCertificate = QStringLiteral("服务器安全证书验证失败，请稍后重试。");
inline const QString kCancelled = QStringLiteral("请求已取消，请重试。");
// Not an allowed message: thrown as it is when no API address is usable.
inline const QString kInvalidAddress = QStringLiteral("服务地址无效，请稍后重试。");

// The 25 messages that sanitising lets through unchanged.
const QStringList& allowed();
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
