/*
 * Checks how an error becomes the text a user sees. userFacingErrorMessage matches the error's
 * text against rules and gives a fixed message, the text itself when it is already fit for the
 * user, or a fallback. storageFailureMessage answers only for failures to store or read data, and
 * startFailureMessage names the cause of a failed start or else gives the general mapping's
 * answer. The texts come from the current language's catalogue, which outlives a single test, so
 * each test loads its language before it compares.
 */
#include "core/user_error_message.h"

#include "common/base/errors.h"
#include "common/storage/file_ext.h"
#include "common/storage/secure_file.h"
#include "l10n/l10n.h"
#include "support/qt_text.h"

#include <cerrno>
#include <gtest/gtest.h>

namespace app {
namespace {

// The wording is spelled out instead of read from the catalogue, so a changed text there fails
// these tests.
const QString kDefault = QStringLiteral("操作失败，请稍后重试");
const QString kTimeout = QStringLiteral("网络请求超时，请检查网络后重试");
const QString kConnection = QStringLiteral("无法连接服务器，请检查网络后重试");
const QString kLogin = QStringLiteral("登录状态已失效，请重新登录");
const QString kVpn = QStringLiteral("VPN模式启动失败，请检查系统权限或关闭其他VPN后重试");
const QString kSystemProxy = QStringLiteral("系统代理启动失败，请检查代理设置后重试");

// The fixed messages these cases quote are the Chinese catalogue's.
void speakChinese() {
    AppLocalizations::load(Locale(QStringLiteral("zh"), std::nullopt, QStringLiteral("CN")));
}

TEST(UserFacingErrorMessage, MapsErrorTextsToFixedMessages) {
    speakChinese();
    // The near misses mark the edges of the rules. The bare parameter name timeout_ms is no
    // timeout, but "timed out" beside it is. With both "connection refused" and "invalid token" in
    // the text, the connection rule wins. A Chinese text passes unchanged, after one leading
    // "StateError:" and its spaces are cut. It does not pass with Latin letters in it, as in "服务器
    // API 正在维护", nor when a second "Error:" is left over. Blank text, a lone prefix and plain
    // digits give the default.
    const struct {
        QString error;
        QString expected;
    } cases[] = {
        {"Exception: Connection refused (OS Error)", kConnection},
        {"request failed timeout_ms=5000", kDefault},
        {"request failed: timeout_ms=5000 timed out", kTimeout},
        {"Deadline exceeded while waiting", kTimeout},
        {"SocketException: Broken pipe", kConnection},
        {"HTTP 401 Unauthorized", kLogin},
        {"HTTP 403 Forbidden", kLogin},
        // "return" does not hold "tun", so this one has no rule.
        {"Failed to return value", kDefault},
        {"Failed to start TUN device", kVpn},
        {"vpn service busy", kVpn},
        {"Could not set system proxy", kSystemProxy},
        {"connection refused: invalid token", kConnection},
        {"Error: ", kDefault},
        {"   ", kDefault},
        {"服务器正在维护，请稍后再试。", "服务器正在维护，请稍后再试。"},
        {"StateError:  套餐已过期", "套餐已过期"},
        {"服务器 API 正在维护", kDefault},
        {"Error: Error: 失败", kDefault},
        {"123456", kDefault},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(userFacingErrorMessage(c.error), c.expected) << c.error.toStdString();
    }
}

TEST(UserFacingErrorMessage, UsesTheCallersFallback) {
    speakChinese();
    const QString fallback = QStringLiteral("服务暂不可用");
    // The caller's fallback replaces the default message only; a text that a rule matches still
    // gets that rule's message.
    EXPECT_EQ(userFacingErrorMessage(QStringLiteral("weird"), fallback), fallback);
    EXPECT_EQ(userFacingErrorMessage(QStringLiteral("timed out"), fallback), kTimeout);
}

TEST(UserFacingErrorMessage, ReadsAnExceptionsTextForm) {
    speakChinese();
    EXPECT_EQ(userFacingErrorMessage(StateError("Connection reset by peer")), kConnection);
    // The same Chinese text passes from an ArgumentError but gives the default from a FormatError,
    // so the kind of exception matters as well as its message.
    EXPECT_EQ(userFacingErrorMessage(ArgumentError("配置无效")), "配置无效");
    EXPECT_EQ(userFacingErrorMessage(FormatError("配置无效")), kDefault);
    EXPECT_EQ(userFacingErrorMessage(std::runtime_error("unable to connect")), kConnection);
}

// In every language the fixed messages are that language's, and the client's own messages in it
// pass as they are while a technical text gives the fallback.
TEST(UserFacingErrorMessage, SpeaksTheCurrentLanguage) {
    for (const char* name : {"en", "ja", "ru"}) {
        AppLocalizations::load(Locale(QString::fromLatin1(name)));
        // Fetched again after each load, so that the expected texts belong to the language just
        // loaded.
        const AppLocalizations& l = currentAppLocalizations();
        EXPECT_EQ(userFacingErrorMessage(QStringLiteral("Connection refused")),
                  l.errorCannotReachServer())
            << name;
        EXPECT_EQ(userFacingErrorMessage(StateError(l.errorLocalProxyStillRunning())),
                  l.errorLocalProxyStillRunning())
            << name;
        EXPECT_EQ(userFacingErrorMessage(QStringLiteral("Failed to return value")),
                  l.errorOperationFailed())
            << name;
    }
}

TEST(UserFacingErrorMessage, StorageFailuresSayWhatWasNotSavedAndWhy) {
    // Has to come before the case table, which reads secretKeyLost() from the current catalogue
    // while it is being built.
    AppLocalizations::load(Locale(QStringLiteral("en")));
    const QString full = "Not saved: the disk is full. Free some space and try again";
    const QString readOnly = "Not saved: the data folder is read-only";
    const QString denied = "Not saved: the client is not allowed to write to its data folder";
    const QString damaged = "The client's data file is damaged and could not be read";
    // The path holds both "timeout" and "vpn", words the general text rules react to, so a case
    // passes only if the error code decides and not the path.
    const auto fileError = [](int code) {
        return FileSystemException(
            platform::FileSystemError("Cannot write file", "/data/timeout/vpn.json", code));
    };
    // Each case throws from a function, so the handler below gets the exception with its real
    // type; storing it as a std::exception value would cut that off. An empty storage field means
    // that storageFailureMessage must decline. System errors are told apart by their code, the
    // SQLite failures wrapped in a StateError by their text.
    const struct {
        std::function<void()> raise;
        std::optional<QString> storage;
    } cases[] = {
        {[&] { throw fileError(ENOSPC); }, full},
        {[&] { throw fileError(EFBIG); }, full},
        {[&] { throw fileError(EDQUOT); }, full},
        {[&] { throw fileError(EROFS); }, readOnly},
        {[&] { throw fileError(EACCES); }, denied},
        // Not a storage failure, whatever words its path holds.
        {[&] { throw fileError(ENOENT); }, std::nullopt},
        {[] { throw StateError("SqliteException: database or disk is full"); }, full},
        {[] { throw StateError("attempt to write a readonly database"); }, readOnly},
        {[] { throw StateError("database disk image is malformed"); }, damaged},
        {[] { throw StateError("file is not a database"); }, damaged},
        {[] { throw StateError("Failed to start TUN device"); }, std::nullopt},
        // Stored data whose key the secret store lost: said as such, never the crash dialog.
        {[] { throw SecureFileException(secure_file::kKeyLost); },
         currentAppLocalizations().secretKeyLost()},
    };
    for (const auto& c : cases) {
        try {
            c.raise();
            ADD_FAILURE() << "nothing thrown";
        } catch (const std::exception& e) {
            SCOPED_TRACE(e.what());
            EXPECT_EQ(storageFailureMessage(e), c.storage);
            // The general mapping must give the storage message too. For the declined errors its
            // answer is left unchecked here.
            if (c.storage) {
                EXPECT_EQ(userFacingErrorMessage(e), *c.storage);
            }
        }
    }
}

// A failed start names its cause on the error screen, in the user's language, from the error's
// text as the start-up records it.
TEST(StartFailureMessage, NamesEachExpectedCauseOfAFailedStart) {
    using L = AppLocalizations;
    // The expected text is a pointer to a catalogue method, so one table serves all the languages
    // and is resolved after each load. Several causes share a wording and differ in the detail: an
    // unusable data folder gives its own message for "Operation not permitted", but the read-only
    // one for "Read-only file system". Likewise a brand file that cannot be read is kept apart
    // from one whose content is wrong.
    const struct {
        const char* error;
        QString (L::*expected)() const;
    } cases[] = {
        {"StateError: The brand file cannot be used: Error: Unable to read the brand file: "
         "\"/opt/brand.json\".",
         &L::errorStartBrandUnreadable},
        {"StateError: The brand file cannot be used: FormatError: Brand configuration is not "
         "valid JSON.",
         &L::errorStartBrandInvalid},
        {"StateError: The brand file cannot be used: FormatError: root contains an unsupported "
         "field.",
         &L::errorStartBrandInvalid},
        {"StateError: No home folder: HOME and XDG_DATA_HOME name none", &L::errorStartNoHome},
        {"StateError: The data folder /home/u/.local/share/app cannot be used: Operation not "
         "permitted",
         &L::errorStartDataFolderUnusable},
        {"StateError: The data folder /media/ro/app cannot be used: Read-only file system",
         &L::errorStartReadOnly},
        {"SqliteException: attempt to write a readonly database", &L::errorStartReadOnly},
        {"SqliteException: database or disk is full", &L::errorStartDiskFull},
        {"FileSystemException: Cannot write file (No space left on device)",
         &L::errorStartDiskFull},
        {"FileSystemException: Cannot open file, path = '/d/shared_preferences.json' (OS Error: "
         "Permission denied, errno = 13)",
         &L::errorStartNoPermission},
        {"SqliteException: file is not a database", &L::errorDataDamaged},
        {"SqliteException: disk I/O error", &L::errorStartDiskFailing},
        {"SecureFileException: Secure file key is missing from the secret store",
         &L::secretKeyLost},
    };
    for (const char* name : {"en", "ru", "ja"}) {
        AppLocalizations::load(Locale(QString::fromLatin1(name)));
        const AppLocalizations& l = currentAppLocalizations();
        for (const auto& c : cases) {
            // The parentheses around l.*c.expected are required, because a call binds more tightly
            // than the member pointer operator.
            EXPECT_EQ(startFailureMessage(QString::fromUtf8(c.error)), (l.*c.expected)())
                << name << ": " << c.error;
        }
        // Any other failure reads as any failure does.
        const QString other = QStringLiteral("StateError: The pipe host cannot listen");
        EXPECT_EQ(startFailureMessage(other), userFacingErrorMessage(other)) << name;
    }
}

} // namespace
} // namespace app
