/*
 * Maps failures to texts in the current language by searching the lower-cased error text for known
 * phrases. The storage rules are tried before the general keyword rules, and a text that matches
 * neither is shown as it is only if it passes a language test, otherwise the fallback is used.
 * File system exceptions are first judged by their system error code. Start-up failures have a
 * table of their own and fall back to the general path.
 */
#include "core/user_error_message.h"

#include "common/base/ecma_regex.h"
#include "common/base/errors.h"
#include "common/storage/file_ext.h"
#include "l10n/intl.h"
#include "l10n/l10n.h"

#include <array>
#include <cerrno>
#include <functional>

namespace app {

namespace {

// Phrases must be written in lower case, because they are compared with lower-cased text. The
// message is a function, not a stored text, so the language is the one in use when the rule
// matches.
struct KeywordRule {
    std::array<const char16_t*, 6> phrases; // unused slots are null
    QString (*message)();
};

QString timedOut() {
    return currentAppLocalizations().errorRequestTimedOut();
}
QString sessionExpired() {
    return currentAppLocalizations().errorSessionExpired();
}
QString vpnFailed() {
    return currentAppLocalizations().errorVpnStartFailed();
}
QString systemProxyFailed() {
    return currentAppLocalizations().errorSystemProxyStartFailed();
}

QString diskFull() {
    return currentAppLocalizations().errorDiskFull();
}
QString readOnlyStorage() {
    return currentAppLocalizations().errorReadOnlyStorage();
}
QString dataDamaged() {
    return currentAppLocalizations().errorDataDamaged();
}
QString storageIo() {
    return currentAppLocalizations().errorStorageIo();
}
QString secretKeyLost() {
    return currentAppLocalizations().secretKeyLost();
}

// The storage engine's and the system's own words for a disk that refused a write; they come
// first, since a path in the text may hold any of the words below.
constexpr std::array<KeywordRule, 5> kStorageRules{{
    {{u"secure file key is missing from the secret store"}, secretKeyLost},
    {{u"no space left on device", u"database or disk is full", u"disk quota exceeded",
      u"file too large"},
     diskFull},
    {{u"read-only file system", u"readonly database"}, readOnlyStorage},
    {{u"database disk image is malformed", u"file is not a database"}, dataDamaged},
    {{u"disk i/o error", u"input/output error"}, storageIo},
}};

// The order of the rules decides, not the position in the text: with kKeywordRules, "connection
// refused after timeout" gives the time-out message, as that rule stands first.
std::optional<QString> firstRule(QStringView test, const auto& rules) {
    for (const KeywordRule& rule : rules) {
        for (const char16_t* phrase : rule.phrases) {
            if (phrase && test.contains(QStringView(phrase))) {
                return rule.message();
            }
        }
    }
    return std::nullopt;
}

// Plain substring tests in this order; the first phrase found decides ("tun" also matches
// inside longer words).
constexpr std::array<KeywordRule, 5> kKeywordRules{{
    {{u"timed out", u"timeout", u"deadline exceeded"}, timedOut},
    {{u"connection refused", u"connection reset", u"connection closed", u"could not connect",
      u"unable to connect", u"socketexception"},
     connectionUserErrorMessage},
    {{u"unauthorized", u"forbidden", u"invalid token", u"token expired"}, sessionExpired},
    {{u"tun", u"vpn"}, vpnFailed},
    {{u"system proxy", u"proxy settings"}, systemProxyFailed},
}};

// True when the text has at least one unit from 0x3400 to 0x9FFF and no ASCII letter. Digits and
// punctuation do not matter: "连接失败 (5)" passes, but "DNS 解析失败" does not. Characters outside the
// basic plane are seen as surrogates and do not count as Han.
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

QString defaultUserErrorMessage() {
    return currentAppLocalizations().errorOperationFailed();
}

QString connectionUserErrorMessage() {
    return currentAppLocalizations().errorCannotReachServer();
}

QString userFacingErrorMessage(const QString& errorText, const QString& fallback) {
    // The prefix is matched only at the start and with this exact case, so "Error: " is removed
    // from the front but kept in the middle of a sentence.
    static const EcmaRegex technicalPrefix(u"^(Exception|Error|StateError|ArgumentError):\\s*");
    static const EcmaRegex timeLimitParameter(u"\\btimeout_ms\\s*=\\s*\\d+\\b");
    QString message = errorText;
    technicalPrefix.replaceAll(message, u"");
    message = message.trimmed();
    // A text that was only a prefix or blanks, such as "Error: ", ends here.
    if (message.isEmpty()) {
        return fallback;
    }
    // A time limit quoted in an error is not a time-out.
    QString test = message.toLower();
    // Without this, "query failed, timeout_ms=5000" would match the "timeout" phrase. Only the
    // search copy is changed; message keeps the parameter.
    timeLimitParameter.replaceAll(test, u"");
    if (auto storage = firstRule(test, kStorageRules)) {
        return *storage;
    }
    if (auto fixed = firstRule(test, kKeywordRules)) {
        return *fixed;
    }
    // Either test is enough to show message itself, trimmed, without its prefix and in its
    // original case.
    return isPlainChineseSentence(message) || intl::isCurrentLanguageText(message) ? message
                                                                                   : fallback;
}

// A FileSystemException is decided by its code alone: any other code gives no message here, even
// if the text holds a storage phrase. Other exceptions are searched for the phrases of
// kStorageRules.
std::optional<QString> storageFailureMessage(const std::exception& error) {
    if (const auto* file = dynamic_cast<const FileSystemException*>(&error)) {
        switch (file->osError()) {
        case ENOSPC:
        case EDQUOT:
        // A file over the allowed size shares the disk-full message, as the phrase "file too
        // large" does in the text rules.
        case EFBIG:
            return diskFull();
        case EROFS:
            return readOnlyStorage();
        case EACCES:
        case EPERM:
            return currentAppLocalizations().errorStoragePermission();
        case EIO:
            return storageIo();
        default:
            return std::nullopt;
        }
    }
    return firstRule(errorText(error).toLower(), kStorageRules);
}

QString startFailureMessage(const QString& errorText) {
    using L = AppLocalizations;
    // Keeps the pointer to the member and looks up the localizations on each call, so the static
    // table below is built once yet follows a change of language. These closures capture, which is
    // why the table holds std::function and not plain function pointers.
    const auto text = [](QString (L::*message)() const) {
        return [message] { return (currentAppLocalizations().*message)(); };
    };
    // The order matters for texts that hold several phrases: "the data folder" stands before
    // "permission denied", so a refused data folder gets the folder's message and not the general
    // permission one.
    static const std::array<std::pair<std::array<const char16_t*, 4>, std::function<QString()>>, 10>
        rules{{
            {{u"secure file key is missing from the secret store"}, secretKeyLost},
            {{u"unable to read the brand file"}, text(&L::errorStartBrandUnreadable)},
            {{u"the brand file cannot be used"}, text(&L::errorStartBrandInvalid)},
            {{u"no home folder"}, text(&L::errorStartNoHome)},
            {{u"no space left on device", u"database or disk is full", u"disk quota exceeded",
              u"file too large"},
             text(&L::errorStartDiskFull)},
            {{u"read-only file system", u"readonly database"}, text(&L::errorStartReadOnly)},
            // After the read-only rule: a data folder on a read-only disk is said as such.
            {{u"the data folder"}, text(&L::errorStartDataFolderUnusable)},
            {{u"database disk image is malformed", u"file is not a database"}, dataDamaged},
            {{u"permission denied", u"operation not permitted"}, text(&L::errorStartNoPermission)},
            {{u"disk i/o error", u"input/output error"}, text(&L::errorStartDiskFailing)},
        }};
    const QString test = errorText.toLower();
    for (const auto& [phrases, message] : rules) {
        for (const char16_t* phrase : phrases) {
            if (phrase && test.contains(QStringView(phrase))) {
                return message();
            }
        }
    }
    // No start-up phrase matched; the general rules apply, with the default fallback.
    return userFacingErrorMessage(errorText);
}

QString userFacingErrorMessage(const std::exception& error, const QString& fallback) {
    // The error code is consulted first, since it survives in the exception but may not show in
    // its text. Without a storage message, the text goes through all the rules of the other
    // overload.
    if (auto storage = storageFailureMessage(error)) {
        return *storage;
    }
    return userFacingErrorMessage(errorText(error), fallback);
}

} // namespace app
