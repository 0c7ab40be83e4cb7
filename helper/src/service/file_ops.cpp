/*
 * Replaces files as a whole, opens directories while checking the links on the way, and reads
 * small files. New content goes to a temporary file beside the target and is renamed over it, so a
 * reader finds either the old file or the complete new one. TemporaryFile does this by path;
 * replaceFileAt takes the same steps relative to an open directory, such as the one
 * openDirectoryWithoutUserLinks returns. Failures are thrown as SystemError, built from errno
 * before any cleanup call can change it.
 */
#include "service/file_ops.h"

#include "service/error_chain.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <deque>
#include <vector>

namespace helper {

// The descriptor held so far is closed and the other object is left at -1, so one owner remains.
FileDescriptor& FileDescriptor::operator=(FileDescriptor&& other) noexcept {
    if (this != &other) {
        reset(other.release());
    }
    return *this;
}

int FileDescriptor::release() {
    const int fd = m_fd;
    m_fd = -1;
    return fd;
}

// Closes the old descriptor before storing the new one, so it must not be given the number it
// already holds.
void FileDescriptor::reset(int fd) {
    if (m_fd >= 0) {
        ::close(m_fd);
    }
    m_fd = fd;
}

// Repeats only calls interrupted by a signal. Other errors return -1 with errno intact, and a
// result may be shorter than size.
ssize_t readSome(int fd, char* buffer, size_t size) {
    for (;;) {
        const ssize_t n = ::read(fd, buffer, size);
        if (n >= 0 || errno != EINTR) {
            return n;
        }
    }
}

TemporaryFile::TemporaryFile(const std::filesystem::path& target, mode_t mode)
    : m_target(target) {
    const std::filesystem::path parent =
        target.has_parent_path() ? target.parent_path() : std::filesystem::path(".");
    // The temporary file shares the target's folder because rename cannot cross file systems. For
    // /etc/app.conf the pattern is /etc/.app.conf.XXXXXX, whose X's mkostemp fills in.
    std::string pattern = (parent / ("." + target.filename().string() + ".XXXXXX")).string();
    std::vector<char> buffer(pattern.begin(), pattern.end());
    buffer.push_back('\0');
    // mkostemp creates with O_EXCL, so neither an existing file nor a link is opened.
    const int fd = ::mkostemp(buffer.data(), O_CLOEXEC);
    if (fd < 0) {
        throw SystemError::last();
    }
    m_fd.reset(fd);
    m_path = buffer.data();
    if (::fchmod(fd, mode) != 0) {
        // A constructor that throws gets no destructor call, so the file has to be removed here.
        const SystemError error = SystemError::last();
        ::unlink(m_path.c_str());
        throw error;
    }
}

// Covers every exit without a successful commit or release, including an exception during write.
TemporaryFile::~TemporaryFile() {
    if (!m_committed) {
        m_fd.reset();
        ::unlink(m_path.c_str());
    }
}

void TemporaryFile::write(std::string_view data) {
    while (!data.empty()) {
        // A write may take only part of the data: if 4 of 10 bytes go out, the next round sends
        // the other 6.
        const ssize_t n = ::write(m_fd.get(), data.data(), data.size());
        if (n < 0) {
            if (errno == EINTR) {
                continue;
            }
            throw SystemError::last();
        }
        data.remove_prefix(static_cast<size_t>(n));
    }
}

// The flag is set last, so a failed close or rename leaves the temporary file for the destructor
// to remove. The descriptor is released before closing, so it is not closed twice.
void TemporaryFile::commit() {
    if (::close(m_fd.release()) != 0) {
        throw SystemError::last();
    }
    if (::rename(m_path.c_str(), m_target.c_str()) != 0) {
        throw SystemError::last();
    }
    m_committed = true;
}

// Leaves the target alone and hands the closed temporary file to the caller, who must now rename
// or delete it.
std::filesystem::path TemporaryFile::release() {
    if (::close(m_fd.release()) != 0) {
        throw SystemError::last();
    }
    m_committed = true;
    return m_path;
}

void replaceFile(const std::filesystem::path& path, std::string_view data, mode_t mode) {
    TemporaryFile file(path, mode);
    file.write(data);
    file.commit();
}

void replaceFileWithCopy(const std::filesystem::path& from, const std::filesystem::path& to,
                         mode_t mode) {
    FileDescriptor source(::open(from.c_str(), O_RDONLY | O_CLOEXEC));
    if (!source.valid()) {
        throw SystemError::last();
    }
    replaceFileWithCopy(source.get(), to, mode);
}

void replaceFileWithCopy(int from, const std::filesystem::path& to, mode_t mode) {
    TemporaryFile file(to, mode);
    std::vector<char> buffer(64 * 1024);
    for (off_t offset = 0;;) {
        // pread with its own offset copies from byte 0 wherever the descriptor stands, and leaves
        // the caller's position unchanged.
        const ssize_t n = ::pread(from, buffer.data(), buffer.size(), offset);
        if (n < 0) {
            if (errno == EINTR) {
                continue;
            }
            throw SystemError::last();
        }
        if (n == 0) {
            break;
        }
        offset += n;
        file.write(std::string_view(buffer.data(), static_cast<size_t>(n)));
    }
    file.commit();
}

// Walks the path one name at a time; current is the directory reached so far and names holds what
// is left. If /var/run is a root-owned link to /run, opening /var/run/x reaches the link, queues
// "run" ahead of "x" and restarts from the root.
FileDescriptor openDirectoryWithoutUserLinks(const std::filesystem::path& path, bool create) {
    FileDescriptor current(
        ::open(path.is_absolute() ? "/" : ".", O_PATH | O_DIRECTORY | O_CLOEXEC));
    if (!current.valid()) {
        throw SystemError::last();
    }
    std::deque<std::string> names;
    for (const auto& part : path.relative_path()) {
        names.push_back(part.string());
    }
    // The system's own bound on links in one path.
    int links = 0;
    while (!names.empty()) {
        const std::string name = std::move(names.front());
        names.pop_front();
        if (name.empty() || name == ".") {
            continue;
        }
        // O_PATH with O_NOFOLLOW opens a link itself instead of failing, so its type and owner can
        // be examined below.
        FileDescriptor next(::openat(current.get(), name.c_str(), O_PATH | O_NOFOLLOW | O_CLOEXEC));
        if (!next.valid() && errno == ENOENT && create) {
            // EEXIST means the name appeared meanwhile; it is reopened and goes through the same
            // checks as any other entry.
            if (::mkdirat(current.get(), name.c_str(), 0755) != 0 && errno != EEXIST) {
                throw SystemError::last();
            }
            next.reset(::openat(current.get(), name.c_str(), O_PATH | O_NOFOLLOW | O_CLOEXEC));
        }
        if (!next.valid()) {
            throw SystemError::last();
        }
        struct stat info {};
        if (::fstat(next.get(), &info) != 0) {
            throw SystemError::last();
        }
        if (S_ISLNK(info.st_mode)) {
            // Only root's links are followed, and at most 40 of them; the 41st gives ELOOP, which
            // also ends a cycle.
            if (info.st_uid != 0 || ++links > 40) {
                throw SystemError::fromCode(ELOOP);
            }
            // The link read through its own descriptor: the one whose owner was checked.
            std::vector<char> target(PATH_MAX + 1);
            const ssize_t length = ::readlinkat(next.get(), "", target.data(), target.size());
            if (length < 0) {
                throw SystemError::last();
            }
            const std::filesystem::path to(std::string(target.data(), static_cast<size_t>(length)));
            std::vector<std::string> parts;
            for (const auto& part : to.relative_path()) {
                parts.push_back(part.string());
            }
            // The target's names go before the remaining ones. A relative target continues from
            // current, the folder that holds the link.
            names.insert(names.begin(), parts.begin(), parts.end());
            if (to.is_absolute()) {
                current.reset(::open("/", O_PATH | O_DIRECTORY | O_CLOEXEC));
                if (!current.valid()) {
                    throw SystemError::last();
                }
            }
            continue;
        }
        if (!S_ISDIR(info.st_mode)) {
            throw SystemError::fromCode(ENOTDIR);
        }
        current = std::move(next);
    }
    return current;
}

void replaceFileAt(int directory, const std::string& name, std::string_view data, mode_t mode) {
    // The name must be a single component, or the file could land outside the given directory.
    if (name.empty() || name == "." || name == ".." || name.find('/') != std::string::npos) {
        throw SystemError::fromCode(EINVAL);
    }
    std::string temporary;
    FileDescriptor file;
    for (int attempt = 0; !file.valid(); ++attempt) {
        char suffix[16];
        std::snprintf(suffix, sizeof suffix, ".%08x", static_cast<unsigned>(::random()));
        temporary = "." + name + suffix;
        file.reset(::openat(directory, temporary.c_str(),
                            O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, mode));
        // Only a name collision is retried, with a new suffix; the 102nd collision in a row is
        // reported.
        if (!file.valid() && (errno != EEXIST || attempt > 100)) {
            throw SystemError::last();
        }
    }
    const auto fail = [&] {
        const SystemError error = SystemError::last();
        ::unlinkat(directory, temporary.c_str(), 0);
        throw error;
    };
    // The mode given to openat is cut by the umask (0644 under umask 077 becomes 0600), so it is
    // set again exactly.
    if (::fchmod(file.get(), mode) != 0) {
        fail();
    }
    while (!data.empty()) {
        const ssize_t n = ::write(file.get(), data.data(), data.size());
        if (n < 0) {
            if (errno == EINTR) {
                continue;
            }
            fail();
        }
        data.remove_prefix(static_cast<size_t>(n));
    }
    // Closing comes first, so an error reported only at close prevents the rename and the old file
    // stays.
    if (::close(file.release()) != 0 ||
        ::renameat(directory, temporary.c_str(), directory, name.c_str()) != 0) {
        fail();
    }
}

std::string readSmallFile(const std::filesystem::path& path, size_t maxBytes) {
    // O_NONBLOCK keeps a FIFO from blocking the open; it is refused below.
    FileDescriptor fd(::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW | O_NONBLOCK));
    if (!fd.valid()) {
        throw SystemError::last();
    }
    struct stat info {};
    if (::fstat(fd.get(), &info) != 0) {
        throw SystemError::last();
    }
    if (!S_ISREG(info.st_mode)) {
        throw SystemError::fromCode(EINVAL);
    }
    std::string text;
    char buffer[4096];
    for (;;) {
        const ssize_t n = readSome(fd.get(), buffer, sizeof buffer);
        if (n < 0) {
            throw SystemError::last();
        }
        if (n == 0) {
            return text;
        }
        // Checked before appending, so the text never exceeds maxBytes: with a limit of 4096, a
        // file of exactly 4096 bytes is returned and one of 4097 fails with EFBIG.
        if (text.size() + static_cast<size_t>(n) > maxBytes) {
            throw SystemError::fromCode(EFBIG);
        }
        text.append(buffer, static_cast<size_t>(n));
    }
}

} // namespace helper
