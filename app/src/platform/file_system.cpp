/*
 * Wraps POSIX file calls so that a failure surfaces as a FileSystemError with the operation, the
 * path and errno, normally raised through fail(). Paths stay QString until the system call, where
 * native() turns them into UTF-8 bytes. Replacing a file builds on the smaller pieces:
 * uniqueMicros and siblingName name the temporaries, writeFile fills and syncs the candidate, the
 * rename step swaps it in and syncDirectory follows. Removing a tree collects what walkTree
 * reports and deletes it in reverse. The last stamp given out by uniqueMicros is the one piece of
 * state kept between calls.
 */
#include "platform/file_system.h"

#include <QFileInfo>
#include <atomic>
#include <cerrno>
#include <chrono>
#include <cstring>
#include <dirent.h>
#include <fcntl.h>
#include <ftw.h>
#include <sys/stat.h>
#include <unistd.h>

namespace app::platform {

namespace {

// A failed open with errno 2 reads: Cannot open file, path = '/a' (OS Error: No such file or
// directory, errno = 2).
std::string describe(const QString& operation, const QString& path, int code) {
    return QStringLiteral("%1, path = '%2' (OS Error: %3, errno = %4)")
        .arg(operation, path, QString::fromLocal8Bit(std::strerror(code)))
        .arg(code)
        .toStdString();
}

// The default code reads errno at the call, so no other library call may come between the failure
// and fail(). Callers that must clean up first save errno and pass it in.
[[noreturn]] void fail(const char* operation, const QString& path, int code = errno) {
    throw FileSystemError(QString::fromLatin1(operation), path, code);
}

QByteArray native(const QString& path) {
    return path.toUtf8();
}

// Closes the descriptor on every exit.
class Fd {
public:
    // Takes ownership of fd. A negative one is accepted, so the result of open can be wrapped
    // before it is checked.
    explicit Fd(int fd)
        : m_fd(fd) {}
    ~Fd() {
        if (m_fd >= 0) {
            ::close(m_fd);
        }
    }
    // Two owners would close the same number twice, and the second close could hit a descriptor
    // opened in between.
    Fd(const Fd&) = delete;
    Fd& operator=(const Fd&) = delete;
    int get() const { return m_fd; }
    // Closes now so that a failing close (a late write error) is reported.
    int close() {
        const int rc = ::close(m_fd);
        // Cleared even when the close failed: Linux has released the number by then, and the
        // destructor must not close it again.
        m_fd = -1;
        return rc;
    }

private:
    int m_fd;
};

// write may take fewer bytes than asked. With 100 bytes and a first result of 60, the next round
// passes data + 60 and size 40.
void writeAll(int fd, const char* data, size_t size, const QString& path) {
    while (size > 0) {
        const ssize_t n = ::write(fd, data, size);
        if (n < 0) {
            // Interrupted before anything was written, so the same range is tried again.
            if (errno == EINTR) {
                continue;
            }
            fail("Cannot write to file", path);
        }
        data += n;
        size -= size_t(n);
    }
}

// A link is seen here only when st was filled without following it (lstat, or fstatat with
// AT_SYMLINK_NOFOLLOW). Sockets, pipes and devices become other.
EntryKind kindOf(const struct stat& st) {
    if (S_ISLNK(st.st_mode)) {
        return EntryKind::symlink;
    }
    if (S_ISREG(st.st_mode)) {
        return EntryKind::file;
    }
    if (S_ISDIR(st.st_mode)) {
        return EntryKind::directory;
    }
    return EntryKind::other;
}

// Lists the whole directory and closes it before the first visit. Depth therefore does not pile up
// open descriptors, and visit may change the directory without disturbing readdir. A directory is
// visited before its contents, an order removeTree relies on.
void walkFrom(const QString& directory,
              const std::function<void(const QString&, EntryKind)>& visit) {
    DIR* dir = ::opendir(native(directory).constData());
    if (dir == nullptr) {
        fail("Directory listing failed", directory);
    }
    std::vector<std::pair<QString, EntryKind>> entries;
    // readdir returns null both at the end and on an error. Only errno tells them apart, so it
    // must be zero before each call.
    errno = 0;
    while (const dirent* entry = ::readdir(dir)) {
        const char* name = entry->d_name;
        // Following these two would recurse into the same directory or climb out of it.
        if (std::strcmp(name, ".") == 0 || std::strcmp(name, "..") == 0) {
            continue;
        }
        struct stat st {};
        if (::fstatat(::dirfd(dir), name, &st, AT_SYMLINK_NOFOLLOW) != 0) {
            // Saved before closedir, which may overwrite errno.
            const int code = errno;
            ::closedir(dir);
            fail("Directory listing failed", joinPath(directory, QString::fromUtf8(name)), code);
        }
        entries.emplace_back(joinPath(directory, QString::fromUtf8(name)), kindOf(st));
        errno = 0;
    }
    const int code = errno;
    ::closedir(dir);
    if (code != 0) {
        fail("Directory listing failed", directory, code);
    }
    for (const auto& [path, kind] : entries) {
        visit(path, kind);
        // A link to a directory has the kind symlink and is not entered, so a cycle of links
        // cannot trap the walk.
        if (kind == EntryKind::directory) {
            walkFrom(path, visit);
        }
    }
}

} // namespace

FileSystemError::FileSystemError(const QString& operation, const QString& path, int code)
    : std::runtime_error(describe(operation, path, code))
    , m_operation(operation)
    , m_path(path)
    , m_code(code) {}

QString FileSystemError::osMessage() const {
    return QString::fromLocal8Bit(std::strerror(m_code));
}

EntryKind entryKind(const QString& path) {
    struct stat st {};
    if (::lstat(native(path).constData(), &st) != 0) {
        // ENOTDIR means that a parent in the path is not a directory, as in /a/file/x, so the
        // entry cannot exist. Other errors, such as a denied search, throw instead of passing for
        // missing.
        if (errno == ENOENT || errno == ENOTDIR) {
            return EntryKind::missing;
        }
        fail("Cannot inspect path", path);
    }
    return kindOf(st);
}

// A dangling link exists by this test, because the link itself is inspected.
bool exists(const QString& path) {
    return entryKind(path) != EntryKind::missing;
}

std::optional<int64_t> fileLength(const QString& path) {
    struct stat st {};
    if (::stat(native(path).constData(), &st) != 0) {
        // Since stat follows links, a dangling link also ends here.
        if (errno == ENOENT) {
            return std::nullopt;
        }
        fail("Cannot retrieve length of file", path);
    }
    return int64_t(st.st_size);
}

QByteArray readFile(const QString& path) {
    Fd fd(::open(native(path).constData(), O_RDONLY | O_CLOEXEC));
    if (fd.get() < 0) {
        fail("Cannot open file", path);
    }
    QByteArray bytes;
    struct stat st {};
    // The size is only a hint for the allocation. The loop reads until end of file, so a file that
    // grows or reports length 0 is still read whole.
    if (::fstat(fd.get(), &st) == 0 && st.st_size > 0) {
        bytes.reserve(qsizetype(st.st_size));
    }
    char buffer[65536];
    for (;;) {
        const ssize_t n = ::read(fd.get(), buffer, sizeof buffer);
        if (n < 0) {
            if (errno == EINTR) {
                continue;
            }
            fail("Cannot read file", path);
        }
        if (n == 0) {
            break;
        }
        bytes.append(buffer, qsizetype(n));
    }
    return bytes;
}

// Writes in place, so a failure midway leaves a shortened file; replaceFile avoids that by writing
// to a sibling. The mode counts only when the file is created, and an existing file keeps its own.
void writeFile(const QString& path, const QByteArray& bytes, bool sync) {
    Fd fd(::open(native(path).constData(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC,
                 kPrivateFileMode));
    if (fd.get() < 0) {
        fail("Cannot open file", path);
    }
    writeAll(fd.get(), bytes.constData(), size_t(bytes.size()), path);
    if (sync && ::fsync(fd.get()) != 0) {
        fail("Cannot flush file", path);
    }
    // Closed by hand because the destructor would drop the error.
    if (fd.close() != 0) {
        fail("Cannot close file", path);
    }
}

void renameFile(const QString& from, const QString& to) {
    if (::rename(native(from).constData(), native(to).constData()) != 0) {
        fail("Cannot rename file", from);
    }
}

void syncDirectory(const QString& directory) {
    Fd fd(::open(native(directory).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    if (fd.get() >= 0) {
        ::fsync(fd.get());
    }
}

int64_t uniqueMicros() {
    static std::atomic<int64_t> last{0};
    const int64_t now = std::chrono::duration_cast<std::chrono::microseconds>(
                            std::chrono::system_clock::now().time_since_epoch())
                            .count();
    int64_t previous = last.load();
    while (true) {
        // Takes the clock unless it stands still or runs backwards. With last = 1000, a clock of
        // 1000 or 900 gives 1001, and a clock of 1500 gives 1500.
        const int64_t next = std::max(now, previous + 1);
        // On failure previous is reloaded with the current value, so the next round starts from
        // what another thread has stored.
        if (last.compare_exchange_weak(previous, next)) {
            return next;
        }
    }
}

// For /d/a.json, the marker ".backup-", process 42 and micros 1000 this gives
// /d/a.json.backup-42-1000. Staying in the same directory keeps the later rename within one file
// system.
QString siblingName(const QString& path, QStringView marker, int64_t micros) {
    return path + marker.toString() + QString::number(processId()) + QLatin1Char('-') +
           QString::number(micros);
}

namespace {

// A sibling left behind is swept later by its marker; the write's own outcome matters more.
void removeQuietly(const QString& path) {
    (void)::unlink(native(path).constData());
}

} // namespace

void replaceFile(const QString& path, const QByteArray& bytes, const RenameFunction& rename) {
    const int64_t micros = uniqueMicros();
    const QString candidate = siblingName(path, kCandidateMarker, micros);
    const QString backup = siblingName(path, kBackupMarker, micros);
    bool keepBackup = false;
    try {
        // Synced before the rename; otherwise a crash could leave the final name pointing at
        // content that never reached the disk.
        writeFile(candidate, bytes, true);
        try {
            // Only a FileSystemError leads to the second attempt. Any other exception goes
            // straight to the outer handler.
            rename(candidate, path);
        } catch (const FileSystemError&) {
            if (exists(path)) {
                rename(path, backup);
            }
            try {
                rename(candidate, path);
            } catch (...) {
                // There is a backup only if an old file was moved aside; with none, there is
                // nothing to put back.
                if (exists(backup)) {
                    try {
                        rename(backup, path);
                    } catch (...) {
                        // Set before rethrowing so that the outer handler spares the backup. The
                        // caller gets the error of the failed restore here, and that of the second
                        // rename when the restore worked.
                        keepBackup = true;
                        throw;
                    }
                }
                throw;
            }
        }
        syncDirectory(QFileInfo(path).path());
    } catch (...) {
        removeQuietly(candidate);
        if (!keepBackup) {
            removeQuietly(backup);
        }
        throw;
    }
    // After a first rename that succeeded there is no backup, and the failing unlink is ignored.
    removeQuietly(backup);
}

void removeFile(const QString& path) {
    if (::unlink(native(path).constData()) != 0) {
        fail("Cannot delete file", path);
    }
}

void removeDirectory(const QString& path) {
    if (::rmdir(native(path).constData()) != 0) {
        fail("Cannot delete directory", path);
    }
}

void removeTree(const QString& path) {
    // Children first; links are removed as links.
    std::vector<std::pair<QString, EntryKind>> entries;
    // The list is complete before the first deletion, so a failing listing removes nothing.
    walkTree(path, [&](const QString& p, EntryKind kind) { entries.emplace_back(p, kind); });
    // Backwards, contents come before their directory: d, d/x, d/y is deleted as d/y, d/x, d, as
    // rmdir needs an empty directory.
    for (auto it = entries.rbegin(); it != entries.rend(); ++it) {
        if (it->second == EntryKind::directory) {
            removeDirectory(it->first);
        } else {
            removeFile(it->first);
        }
    }
    // The walk does not report its own root, so that goes last.
    removeDirectory(path);
}

void createDirectories(const QString& path) {
    if (path.isEmpty()) {
        fail("Creation failed", path, ENOENT);
    }
    // Skips a leading slash. "/a/b" yields the prefixes "/a" and "/a/b", and "a/b" yields "a" and
    // "a/b".
    qsizetype from = path.startsWith(QLatin1Char('/')) ? 1 : 0;
    for (;;) {
        const qsizetype slash = path.indexOf(QLatin1Char('/'), from);
        const QString prefix = slash < 0 ? path : path.left(slash);
        if (!prefix.isEmpty() && ::mkdir(native(prefix).constData(), kPrivateDirectoryMode) != 0) {
            const int code = errno;
            struct stat st {};
            // mkdir is tried first and the existing entry examined afterwards, which leaves no gap
            // between a check and the creation. stat follows links, so a link to a directory
            // serves as a parent; anything else in the way is reported as ENOTDIR.
            if (code != EEXIST || ::stat(native(prefix).constData(), &st) != 0 ||
                !S_ISDIR(st.st_mode)) {
                fail("Creation failed", prefix, code == EEXIST ? ENOTDIR : code);
            }
        }
        if (slash < 0) {
            return;
        }
        from = slash + 1;
    }
}

void ensurePrivateDirectory(const QString& path) {
    const qsizetype slash = path.lastIndexOf(QLatin1Char('/'));
    // In "/a" the slash is at 0 and the parent is the root, so there is nothing to create.
    if (slash > 0) {
        createDirectories(path.left(slash));
    }
    if (::mkdir(native(path).constData(), kPrivateDirectoryMode) != 0 && errno != EEXIST) {
        fail("Creation failed", path);
    }
    struct stat st {};
    // Checks new and existing directories alike. lstat does not follow a link, so one at this path
    // fails the directory test below.
    if (::lstat(native(path).constData(), &st) != 0) {
        fail("Creation failed", path);
    }
    if (!S_ISDIR(st.st_mode)) {
        fail("Creation failed", path, ENOTDIR);
    }
    // A directory someone else made (a shared temporary folder) is not ours to keep secrets in.
    if (st.st_uid != ::getuid()) {
        fail("Creation failed", path, EPERM);
    }
    // The mask includes the setuid, setgid and sticky bits, so 02700 also counts as different and
    // is set to 0700.
    if ((st.st_mode & 07777) != kPrivateDirectoryMode &&
        ::chmod(native(path).constData(), kPrivateDirectoryMode) != 0) {
        fail("Cannot set permissions", path);
    }
}

void ensurePrivateUserDirectory(const QString& path) {
    struct stat link {};
    // A missing path also takes this branch, and ensurePrivateDirectory then creates it.
    if (::lstat(native(path).constData(), &link) != 0 || !S_ISLNK(link.st_mode)) {
        ensurePrivateDirectory(path);
        return;
    }
    // People move their data to another disk with a link; one planted by someone else, or one
    // leading to a folder that is not the user's, is refused.
    struct stat target {};
    if (link.st_uid != ::getuid()) {
        fail("Creation failed", path, EPERM);
    }
    if (::stat(native(path).constData(), &target) != 0) {
        fail("Creation failed", path);
    }
    if (!S_ISDIR(target.st_mode)) {
        fail("Creation failed", path, ENOTDIR);
    }
    if (target.st_uid != ::getuid()) {
        fail("Creation failed", path, EPERM);
    }
    // chmod follows the link, so the mode changes on the target directory.
    if ((target.st_mode & 07777) != kPrivateDirectoryMode &&
        ::chmod(native(path).constData(), kPrivateDirectoryMode) != 0) {
        fail("Cannot set permissions", path);
    }
}

void wipeFile(const QString& path) {
    // Opened without O_TRUNC: truncating would give up the old blocks before the zeros are written
    // over them.
    Fd fd(::open(native(path).constData(), O_WRONLY | O_NOFOLLOW | O_CLOEXEC));
    if (fd.get() < 0) {
        if (errno == ENOENT) {
            return;
        }
        fail("Cannot open file", path);
    }
    struct stat st {};
    if (::fstat(fd.get(), &st) != 0) {
        fail("Cannot retrieve length of file", path);
    }
    if (!S_ISREG(st.st_mode)) {
        fail("Cannot open file", path, EINVAL);
    }
    if (st.st_size > 0) {
        static const char zeros[65536] = {};
        // 100000 bytes are written as chunks of 65536 and 34464.
        int64_t left = st.st_size;
        while (left > 0) {
            const size_t chunk = size_t(std::min<int64_t>(left, int64_t(sizeof zeros)));
            writeAll(fd.get(), zeros, chunk, path);
            left -= int64_t(chunk);
        }
        // Must come before the removal, since the system may drop unwritten pages of a deleted
        // file and the zeros would not reach the disk.
        if (::fsync(fd.get()) != 0) {
            fail("Cannot flush file", path);
        }
    }
    fd.close();
    removeFile(path);
}

void walkTree(const QString& directory,
              const std::function<void(const QString& path, EntryKind kind)>& visit) {
    walkFrom(directory, visit);
}

QString realPath(const QString& path) {
    // canonicalFilePath is empty when the path does not exist.
    const QString real = QFileInfo(path).canonicalFilePath();
    return real.isEmpty() ? path : real;
}

QString joinPath(const QString& base, const QString& name) {
    // Keeps the root from doubling its slash: "/" and "a" give "/a".
    if (base.endsWith(QLatin1Char('/'))) {
        return base + name;
    }
    return base + QLatin1Char('/') + name;
}

int64_t processId() {
    return int64_t(::getpid());
}

uint32_t userId() {
    return uint32_t(::getuid());
}

} // namespace app::platform
