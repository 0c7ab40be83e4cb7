/*
 * Writes, copies, deletes and sets aside files. The work is in blocking functions and jobs, which
 * the task forms hand to runInBackground, so both forms behave alike. Atomic writes go through
 * replaceFile with an exchangeable rename step, while safe writes call writeFile on the path
 * directly; both create a missing parent first. The exchangeable rename is the one piece of shared
 * state, guarded by a mutex.
 */
#include "common/storage/file_ext.h"

#include "common/async/background.h"
#include "common/base/datetime.h"

#include <QFile>
#include <QFileInfo>
#include <cerrno>
#include <mutex>

namespace app {

namespace {

std::mutex& renameMutex() {
    static std::mutex mutex;
    return mutex;
}

// To be read or set only while holding renameMutex(). Empty means the platform's rename is used.
RenameFunction& renameOverride() {
    static RenameFunction function;
    return function;
}

void renameThroughSeam(const QString& from, const QString& to) {
    RenameFunction function;
    {
        // The function is copied under the lock and called after its release, so a rename that
        // itself calls setRenameFunction() does not deadlock. A replacement set meanwhile applies
        // from the next rename on.
        std::lock_guard lock(renameMutex());
        function = renameOverride();
    }
    if (function) {
        function(from, to);
    } else {
        platform::renameFile(from, to);
    }
}

QString parentOf(const QString& path) {
    return QFileInfo(path).path();
}

void createParentOf(const QString& path) {
    // For a bare file name this is ".", the current directory.
    const QString parent = parentOf(path);
    if (!platform::exists(parent)) {
        platform::createDirectories(parent);
    }
}

// Leaves the wrapping in withFileErrors to its caller, whereas safeWrite does it itself.
void atomicWrite(const QString& path, const QByteArray& bytes) {
    createParentOf(path);
    platform::replaceFile(path, bytes, renameThroughSeam);
}

void safeWrite(const QString& path, const QByteArray& bytes) {
    withFileErrors([&] {
        createParentOf(path);
        platform::writeFile(path, bytes, false);
    });
}

} // namespace

bool FileSystemException::isNotFound() const {
    // ENOENT also covers a missing folder on the way to the file.
    return m_osError == ENOENT;
}

void setRenameFunction(RenameFunction rename) {
    std::lock_guard lock(renameMutex());
    renameOverride() = std::move(rename);
}

int64_t FileExt::uniqueMicros() {
    return platform::uniqueMicros();
}

QString FileExt::siblingName(const QString& path, QStringView marker, int64_t micros) {
    return platform::siblingName(path, marker, micros);
}

QString FileExt::setAsideDamagedBlocking(const QString& path, const QDateTime& now) {
    const QString stem = path + QStringLiteral(".damaged-") + now.toString(u"yyyyMMdd-hhmmss");
    QString aside = stem;
    // Files set aside within the same second need different names: the first takes the stem as it
    // is, the next ends in -2, then -3.
    for (int n = 2; platform::entryKind(aside) != platform::EntryKind::missing; ++n) {
        aside = stem + QLatin1Char('-') + QString::number(n);
    }
    withFileErrors([&] {
        platform::renameFile(path, aside);
        // A rename changes the directory rather than the file, so it is the directory that is
        // synced for the new name to outlast a crash.
        platform::syncDirectory(parentOf(path));
    });
    return aside;
}

void FileExt::atomicWriteBlocking(const QString& path, const QByteArray& bytes) {
    withFileErrors([&] { atomicWrite(path, bytes); });
}

void FileExt::safeWriteBlocking(const QString& path, const QByteArray& bytes) {
    safeWrite(path, bytes);
}

QCoro::Task<QString> FileExt::atomicWriteAsBytes(QString path, QByteArray bytes) {
    // The job holds its own copies, so it does not depend on the coroutine's frame while it runs.
    auto job = [path, bytes] { atomicWriteBlocking(path, bytes); };
    co_await runInBackground(std::move(job));
    co_return path;
}

QCoro::Task<QString> FileExt::atomicWriteAsString(QString path, QString text) {
    co_return co_await atomicWriteAsBytes(std::move(path), text.toUtf8());
}

QCoro::Task<void> FileExt::safeCopy(QString path, QString target) {
    auto job = [path, target] {
        withFileErrors([&] {
            // A missing source is created empty and the job ends there, with the target neither
            // created nor changed.
            if (!platform::exists(path)) {
                createParentOf(path);
                platform::writeFile(path, {}, false);
                return;
            }
            // The whole content is read before the target is touched, so a failed read leaves the
            // target as it was.
            const QByteArray bytes = platform::readFile(path);
            createParentOf(target);
            platform::writeFile(target, bytes, false);
        });
    };
    co_await runInBackground(std::move(job));
}

QCoro::Task<QString> FileExt::safeWriteAsString(QString path, QString text) {
    co_return co_await safeWriteAsBytes(std::move(path), text.toUtf8());
}

QCoro::Task<QString> FileExt::safeWriteAsBytes(QString path, QByteArray bytes) {
    auto job = [path, bytes] { safeWrite(path, bytes); };
    co_await runInBackground(std::move(job));
    co_return path;
}

std::optional<QByteArray> FileExt::readSmallBlocking(const QString& path, qint64 maxBytes) {
    QFile file(path);
    // A missing file has size 0 and passes the first test; it is open() that turns it into
    // nothing.
    if (QFileInfo(path).size() > maxBytes || !file.open(QIODevice::ReadOnly)) {
        return std::nullopt;
    }
    // One byte more than the limit is asked for, to notice a file that grew after the size test:
    // with a limit of 100, getting 101 bytes means it is too large.
    QByteArray bytes = file.read(maxBytes + 1);
    if (bytes.size() > maxBytes) {
        return std::nullopt;
    }
    return bytes;
}

void FileSystemEntityExt::safeDeleteBlocking(const QString& path, bool recursive) {
    withFileErrors([&] {
        switch (platform::entryKind(path)) {
        // Nothing to delete counts as success, so repeating a delete does no harm.
        case platform::EntryKind::missing:
            return;
        case platform::EntryKind::directory:
            if (recursive) {
                platform::removeTree(path);
            } else {
                platform::removeDirectory(path);
            }
            return;
        default:
            platform::removeFile(path);
        }
    });
}

QCoro::Task<void> FileSystemEntityExt::safeDelete(QString path, bool recursive) {
    auto job = [path, recursive] { safeDeleteBlocking(path, recursive); };
    co_await runInBackground(std::move(job));
}

} // namespace app
