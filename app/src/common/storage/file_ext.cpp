#include "common/storage/file_ext.h"

#include "common/async/background.h"
#include "common/base/datetime.h"

#include <QFileInfo>
#include <atomic>
#include <cerrno>
#include <mutex>

namespace app {

namespace {

std::mutex& renameMutex() {
    static std::mutex mutex;
    return mutex;
}

RenameFunction& renameOverride() {
    static RenameFunction function;
    return function;
}

void renameThroughSeam(const QString& from, const QString& to) {
    RenameFunction function;
    {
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

void ignoreErrors(const std::function<void()>& fn) {
    try {
        fn();
    } catch (...) {
    }
}

void atomicWrite(const QString& path, const QByteArray& bytes) {
    const QString parent = parentOf(path);
    if (!platform::exists(parent)) {
        platform::createDirectories(parent);
    }
    const int64_t micros = FileExt::uniqueMicros();
    const QString candidate = FileExt::siblingName(path, kCandidateMarker, micros);
    const QString backup = FileExt::siblingName(path, kBackupMarker, micros);
    bool keepBackup = false;
    try {
        platform::writeFile(candidate, bytes, true);
        try {
            renameThroughSeam(candidate, path);
        } catch (const platform::FileSystemError&) {
            if (platform::exists(path)) {
                renameThroughSeam(path, backup);
            }
            try {
                renameThroughSeam(candidate, path);
            } catch (...) {
                if (platform::exists(backup)) {
                    try {
                        renameThroughSeam(backup, path);
                    } catch (...) {
                        keepBackup = true;
                        throw;
                    }
                }
                throw;
            }
        }
        platform::syncDirectory(parent);
    } catch (...) {
        ignoreErrors([&] { FileSystemEntityExt::safeDeleteBlocking(candidate); });
        if (!keepBackup) {
            ignoreErrors([&] { FileSystemEntityExt::safeDeleteBlocking(backup); });
        }
        throw;
    }
    ignoreErrors([&] { FileSystemEntityExt::safeDeleteBlocking(candidate); });
    ignoreErrors([&] { FileSystemEntityExt::safeDeleteBlocking(backup); });
}

void createParentOf(const QString& path) {
    const QString parent = parentOf(path);
    if (!platform::exists(parent)) {
        platform::createDirectories(parent);
    }
}

void safeWrite(const QString& path, const QByteArray& bytes) {
    withFileErrors([&] {
        createParentOf(path);
        platform::writeFile(path, bytes, false);
    });
}

} // namespace

bool FileSystemException::isNotFound() const {
    return m_osError == ENOENT;
}

void setRenameFunction(RenameFunction rename) {
    std::lock_guard lock(renameMutex());
    renameOverride() = std::move(rename);
}

int64_t FileExt::uniqueMicros() {
    static std::atomic<int64_t> last{0};
    int64_t now = nowMicros();
    int64_t previous = last.load();
    while (true) {
        const int64_t next = std::max(now, previous + 1);
        if (last.compare_exchange_weak(previous, next)) {
            return next;
        }
    }
}

QString FileExt::siblingName(const QString& path, QStringView marker, int64_t micros) {
    return path + marker.toString() + QString::number(platform::processId()) + QLatin1Char('-') +
           QString::number(micros);
}

void FileExt::atomicWriteBlocking(const QString& path, const QByteArray& bytes) {
    withFileErrors([&] { atomicWrite(path, bytes); });
}

QCoro::Task<QString> FileExt::atomicWriteAsBytes(QString path, QByteArray bytes) {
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
            if (!platform::exists(path)) {
                createParentOf(path);
                platform::writeFile(path, {}, false);
                return;
            }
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

void FileSystemEntityExt::safeDeleteBlocking(const QString& path, bool recursive) {
    withFileErrors([&] {
        switch (platform::entryKind(path)) {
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
