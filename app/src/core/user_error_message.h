#pragma once

#include <QString>
#include <exception>

namespace app {

// The generic text shown when no rule applies: the operation failed, retry later.
inline const QString kDefaultUserErrorMessage = QStringLiteral("操作失败，请稍后重试");
// The text for a server that could not be reached.
inline constexpr char16_t kConnectionUserErrorMessage[] = u"无法连接服务器，请检查网络后重试";

// The message shown to the user for a failure: one of a few fixed messages chosen by keywords
// of the error's text (time-out, connection, login, VPN, system proxy), the text itself when it
// is already a plain Chinese sentence, or fallback.
QString userFacingErrorMessage(const QString& errorText,
                               const QString& fallback = kDefaultUserErrorMessage);
QString userFacingErrorMessage(const std::exception& error,
                               const QString& fallback = kDefaultUserErrorMessage);

} // namespace app
