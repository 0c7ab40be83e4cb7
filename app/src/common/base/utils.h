#pragma once

#include "common/base/network_interface.h"

#include <QDateTime>
#include <QString>
#include <QStringList>
#include <cstdint>
#include <optional>
#include <utility>

namespace app {

// A locale named by a text such as "zh_Hans_CN".
struct LocaleName {
    QString languageCode;
    std::optional<QString> scriptCode;
    std::optional<QString> countryCode;
    bool operator==(const LocaleName&) const = default;
};

// Small shared helpers without state.
class Utils {
public:
    // A short unique text for transient things (request ids, temporary file names): the
    // microseconds since the epoch in decimal, then 8 random letters a-z.
    static QString id();
    // A random version-4 UUID, lower-case, with dashes.
    static QString uuidV4();
    // 20 to 200 random characters: Latin letters, digits and CJK ideographs (U+4E00-U+9FA5).
    static QString generateRandomString();

    // The label with its trailing "(n)" raised to "(n+1)", or with "(1)" appended.
    static QString getOverwriteLabel(const QString& label);
    // The file name in a Content-Disposition value: a decoded "filename*" (charset''name)
    // first, else "filename"; parameter names match in any case.
    static std::optional<QString> getFileNameForDisposition(const std::optional<QString>& value);
    // The bullet items ("- item") of release notes.
    static QStringList parseReleaseBody(const std::optional<QString>& body);
    // Compares major.minor.patch+build versions: negative, 0 or positive. A part that is not a
    // decimal integer fails with FormatError.
    static int compareVersions(const QString& a, const QString& b);
    // "en", "zh_CN" or "zh_Hans_CN"; any other number of pieces gives none.
    static std::optional<LocaleName> getLocaleForString(const std::optional<QString>& text);
    // An address of this machine to show, or the empty text (see pickLocalIpAddress).
    static QString
    getLocalIpAddress(const NetworkInterfaceLister& lister = systemNetworkInterfaces);

    // "<display name>_backup_<yyyy-MM-dd>.zip" and "<display name>_<yyyy-MM-dd>.log".
    static QString getBackupFileName(const QDateTime& now = QDateTime::currentDateTime());
    static QString logFile(const QDateTime& now = QDateTime::currentDateTime());

    // HH:MM:SS elapsed since moment (00:00:00 for a moment in the future).
    static QString getTimeDifference(const QDateTime& moment,
                                     const QDateTime& now = QDateTime::currentDateTime());
    // HH:MM:SS of a running time in milliseconds; "99:59:59" from 100 hours on.
    static QString getTimeText(std::optional<int64_t> milliseconds);
    // The last two characters of "0" and the number: 7 gives "07", 123 gives "23".
    static QString getDateStringLast2(int64_t number);

    // Runs an asynchronous function and gives its result unchanged; the one place to add
    // timing of such calls.
    template <class Function>
    static auto handleWatch(Function&& function) {
        return std::forward<Function>(function)();
    }
};

// The process-wide instance; its helpers keep no state, so Utils::id() and utils().id() agree.
Utils& utils();

} // namespace app
