#pragma once

#include <sys/types.h>

#include <filesystem>
#include <string>
#include <string_view>

namespace helper {

// An open file descriptor, closed when it goes.
class FileDescriptor {
public:
    FileDescriptor() = default;
    explicit FileDescriptor(int fd)
        : m_fd(fd) {}
    FileDescriptor(FileDescriptor&& other) noexcept
        : m_fd(other.release()) {}
    FileDescriptor& operator=(FileDescriptor&& other) noexcept;
    ~FileDescriptor() { reset(); }

    int get() const { return m_fd; }
    bool valid() const { return m_fd >= 0; }
    int release();
    void reset(int fd = -1);

private:
    int m_fd = -1;
};

// A new file of our own beside `target`, removed again unless it has been renamed into place.
class TemporaryFile {
public:
    // Creates the file with `mode`; throws SystemError.
    TemporaryFile(const std::filesystem::path& target, mode_t mode);
    TemporaryFile(const TemporaryFile&) = delete;
    TemporaryFile& operator=(const TemporaryFile&) = delete;
    ~TemporaryFile();

    int fd() const { return m_fd.get(); }
    const std::filesystem::path& path() const { return m_path; }
    // Writes all of `data`, repeating interrupted writes; throws SystemError.
    void write(std::string_view data);
    // Closes the file and renames it over the target; throws SystemError.
    void commit();
    // Closes the file and keeps it under its own name; its removal becomes the caller's.
    // Throws SystemError.
    std::filesystem::path release();

private:
    std::filesystem::path m_target;
    std::filesystem::path m_path;
    FileDescriptor m_fd;
    bool m_committed = false;
};

// Writes `data` to a fresh file renamed over `path`: whatever was at `path` (a file, a link) is
// replaced, never written through. Throws SystemError.
void replaceFile(const std::filesystem::path& path, std::string_view data, mode_t mode);

// Copies `from` to a fresh file renamed over `to`, with `mode`. Throws SystemError.
void replaceFileWithCopy(const std::filesystem::path& from, const std::filesystem::path& to,
                         mode_t mode);
// The same from an open file, read from its start: what is copied is the file that was opened,
// whatever its path names by now.
void replaceFileWithCopy(int from, const std::filesystem::path& to, mode_t mode);

// Opens the directory `path` (relative to the current one unless absolute) one name at a time,
// making missing ones (mode 0755) when `create`. A link on the way is followed only when root
// owns it, since no other user can have made or changed it; any other link fails with ELOOP.
// Files made in the open directory land there even if its path is later replaced with a link.
// Throws SystemError.
FileDescriptor openDirectoryWithoutUserLinks(const std::filesystem::path& path, bool create);

// Writes `data` to a fresh file in the open directory `directory`, renamed over `name` there:
// whatever was at `name` is replaced, never written through. Throws SystemError.
void replaceFileAt(int directory, const std::string& name, std::string_view data, mode_t mode);

// Reads a regular file of at most `maxBytes` without following a link in its last component.
// Throws SystemError (EFBIG when it is larger, EINVAL when it is no regular file).
std::string readSmallFile(const std::filesystem::path& path, size_t maxBytes);

// Reads up to `size` bytes, repeating interrupted reads; -1 with errno on failure.
ssize_t readSome(int fd, char* buffer, size_t size);

} // namespace helper
