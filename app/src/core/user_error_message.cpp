#include "core/user_error_message.h"

#include "common/base/ecma_regex.h"
#include "common/base/errors.h"

#include <array>

namespace app {

namespace {

struct KeywordRule {
    std::array<const char16_t*, 6> phrases; // unused slots are null
    const char16_t* message;
};

// Plain substring tests in this order; the first phrase found decides ("tun" also matches
// inside longer words).
constexpr std::array<KeywordRule, 5> kKeywordRules{{
    {{u"timed out", u"timeout", u"deadline exceeded"}, u"网络请求超时，请检查网络后重试"},
    {{u"connection refused", u"connection reset", u"connection closed", u"could not connect",
      u"unable to connect", u"socketexception"},
     kConnectionUserErrorMessage},
    {{u"unauthorized", u"forbidden", u"invalid token", u"token expired"},
     u"登录状态已失效，请重新登录"},
    {{u"tun", u"vpn"}, u"VPN模式启动失败，请检查系统权限或关闭其他VPN后重试"},
    {{u"system proxy", u"proxy settings"}, u"系统代理启动失败，请检查代理设置后重试"},
}};

bool isPlainChineseSentence(QStringView message) {
    bool hasHan = false;
    for (const QChar c : message) {
        const char16_t u = c.unicode();
        if ((u >= u'A' && u <= u'Z') || (u >= u'a' && u <= u'z')) {
            return false;
        }
        hasHan = hasHan || (u >= 0x3400 && u <= 0x9FFF);
    }
    return hasHan;
}

} // namespace

QString userFacingErrorMessage(const QString& errorText, const QString& fallback) {
    static const EcmaRegex technicalPrefix(u"^(Exception|Error|StateError|ArgumentError):\\s*");
    static const EcmaRegex timeLimitParameter(u"\\btimeout_ms\\s*=\\s*\\d+\\b");
    QString message = errorText;
    technicalPrefix.replaceAll(message, u"");
    message = message.trimmed();
    if (message.isEmpty()) {
        return fallback;
    }
    // A time limit quoted in an error is not a time-out.
    QString test = message.toLower();
    timeLimitParameter.replaceAll(test, u"");
    for (const KeywordRule& rule : kKeywordRules) {
        for (const char16_t* phrase : rule.phrases) {
            if (phrase && test.contains(QStringView(phrase))) {
                return QString::fromUtf16(rule.message);
            }
        }
    }
    return isPlainChineseSentence(message) ? message : fallback;
}

QString userFacingErrorMessage(const std::exception& error, const QString& fallback) {
    return userFacingErrorMessage(errorText(error), fallback);
}

} // namespace app
