#pragma once

#include "common/base/errors.h"
#include "platform/file_system.h"

#include <QByteArray>
#include <QCoroTask>
#include <QDateTime>
#include <QString>
#include <QStringView>
#include <cstdint>
#include <functional>
#include <optional>

namespace app {

using platform::kBackupMarker;
using platform::kCandidateMarker;
using platform::kRollbackMarker;
using platform::kRuntimeMarker;

// A failed file-system operation, with the path and the operating system's error.
class FileSystemException : public Error {
public:
    explicit FileSystemException(const platform::FileSystemError& error)
        : Error(std::string(error.what()))
        , m_path(error.path())
        , m_osError(error.code()) {}
    QString typeName() const override { return QStringLiteral("FileSystemException"); }
    const QString& path() const { return m_path; }
    int osError() const { return m_osError; }
    bool isNotFound() const;

private:
    QString m_path;
    int m_osError;
};

// Runs fn, turning the platform's file errors into FileSystemException.
template <class F>
decltype(auto) withFileErrors(F&& fn) {
    try {
        return std::forward<F>(fn)();
    } catch (const platform::FileSystemError& e) {
        throw FileSystemException(e);
    }
}

// Whole-file writes. The atomic replacement is for files a half-written state would harm; the
// safe writers create missing files and directories first. IO runs on a worker thread.
class FileExt {
public:
    // Writes the bytes to a synced sibling candidate and renames it over the file; when that
    // rename fails, moves the old file aside to a backup first and puts it back if the second
    // rename fails too. The file keeps its old content on failure. Result: the path.
    static QCoro::Task<QString> atomicWriteAsBytes(QString path, QByteArray bytes);
    // The text as UTF-8, atomically.
    static QCoro::Task<QString> atomicWriteAsString(QString path, QString text);
    // Copies this file over the target (creating it and its directories); a missing source is
    // created empty and nothing is copied.
    static QCoro::Task<void> safeCopy(QString path, QString target);
    // Creates the file and its directories when missing and replaces its content (not synced).
    static QCoro::Task<QString> safeWriteAsString(QString path, QString text);
    static QCoro::Task<QString> safeWriteAsBytes(QString path, QByteArray bytes);

    // The whole file when it exists, can be read and holds at most maxBytes (checked on what was
    // read, since the file may grow after its size was looked at); none otherwise.
    static std::optional<QByteArray> readSmallBlocking(const QString& path, qint64 maxBytes);

    // The atomic replacement on the calling thread, for callers that order their own writes.
    static void atomicWriteBlocking(const QString& path, const QByteArray& bytes);
    // The unsynced creating write on the calling thread.
    static void safeWriteBlocking(const QString& path, const QByteArray& bytes);
    // Moves a damaged file out of the way, renamed beside itself with the local time:
    // "<path>.damaged-<yyyyMMdd-hhmmss>" ("-2", "-3" … after it when that name is taken), so
    // that the client can start over without destroying what the user had. Result: the new
    // path. Fails with FileSystemException (the file stays where it was).
    static QString setAsideDamagedBlocking(const QString& path, const QDateTime& now);
    // path + marker + "<pid>-<micros>".
    static QString siblingName(const QString& path, QStringView marker, int64_t micros);
    // Microseconds since the epoch, strictly increasing within the process, so that two temporary
    // names made in one microsecond still differ.
    static int64_t uniqueMicros();
};

class FileSystemEntityExt {
public:
    // Deletes the file, link or directory (with its content when recursive); nothing when it
    // does not exist. Links are removed, never followed.
    static QCoro::Task<void> safeDelete(QString path, bool recursive = false);
    static void safeDeleteBlocking(const QString& path, bool recursive = false);
};

// The renames of the atomic replacement go through this function; tests replace it to
// simulate a locked target. An empty function restores rename(2). A replacement reports a
// file-system failure by throwing platform::FileSystemError.
using platform::RenameFunction;
void setRenameFunction(RenameFunction rename);

} // namespace app
