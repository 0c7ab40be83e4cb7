#include "core/user_error_message.h"

#include "common/base/errors.h"
#include "support/qt_text.h"

#include <gtest/gtest.h>

namespace app {
namespace {

const QString kTimeout = QStringLiteral("网络请求超时，请检查网络后重试");
const QString kConnection = QStringLiteral("无法连接服务器，请检查网络后重试");
const QString kLogin = QStringLiteral("登录状态已失效，请重新登录");
const QString kVpn = QStringLiteral("VPN模式启动失败，请检查系统权限或关闭其他VPN后重试");
const QString kSystemProxy = QStringLiteral("系统代理启动失败，请检查代理设置后重试");

TEST(UserFacingErrorMessage, MapsErrorTextsToFixedMessages) {
    const struct {
        QString error;
        QString expected;
    } cases[] = {
        {"Exception: Connection refused (OS Error)", kConnection},
        {"request failed timeout_ms=5000", kDefaultUserErrorMessage},
        {"request failed: timeout_ms=5000 timed out", kTimeout},
        {"Deadline exceeded while waiting", kTimeout},
        {"SocketException: Broken pipe", kConnection},
        {"HTTP 401 Unauthorized", kLogin},
        {"HTTP 403 Forbidden", kLogin},
        // "return" does not hold "tun", so this one has no rule.
        {"Failed to return value", kDefaultUserErrorMessage},
        {"Failed to start TUN device", kVpn},
        {"vpn service busy", kVpn},
        {"Could not set system proxy", kSystemProxy},
        {"connection refused: invalid token", kConnection},
        {"Error: ", kDefaultUserErrorMessage},
        {"   ", kDefaultUserErrorMessage},
        {"服务器正在维护，请稍后再试。", "服务器正在维护，请稍后再试。"},
        {"StateError:  套餐已过期", "套餐已过期"},
        {"服务器 API 正在维护", kDefaultUserErrorMessage},
        {"Error: Error: 失败", kDefaultUserErrorMessage},
        {"123456", kDefaultUserErrorMessage},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(userFacingErrorMessage(c.error), c.expected) << c.error.toStdString();
    }
}

TEST(UserFacingErrorMessage, UsesTheCallersFallback) {
    const QString fallback = QStringLiteral("服务暂不可用");
    EXPECT_EQ(userFacingErrorMessage(QStringLiteral("weird"), fallback), fallback);
    EXPECT_EQ(userFacingErrorMessage(QStringLiteral("timed out"), fallback), kTimeout);
}

TEST(UserFacingErrorMessage, ReadsAnExceptionsTextForm) {
    EXPECT_EQ(userFacingErrorMessage(StateError("Connection reset by peer")), kConnection);
    EXPECT_EQ(userFacingErrorMessage(ArgumentError("配置无效")), "配置无效");
    EXPECT_EQ(userFacingErrorMessage(FormatError("配置无效")), kDefaultUserErrorMessage);
    EXPECT_EQ(userFacingErrorMessage(std::runtime_error("unable to connect")), kConnection);
}

} // namespace
} // namespace app
