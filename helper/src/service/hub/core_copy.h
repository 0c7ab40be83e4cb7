#pragma once

#include <cstdint>
#include <filesystem>
#include <string>

namespace helper {

// A private copy of an executable, hashed while it is written, so that what the hub starts is
// exactly what it checked: the caller cannot change the bytes between the check and the start.
// The copy is removed when this object goes; a started process keeps running from it.
class CoreCopy {
public:
    // Copies `source` into `folder` (created readable by the service account alone) while
    // hashing it. A source that cannot be opened or read, is no regular file, or is not
    // `expectedSize` bytes long gives an empty digest and no copy; a wrong size is found before
    // anything is copied, and a source that grows while it is read is refused after at most
    // `expectedSize` bytes. Throws SystemError when the copy itself cannot be made.
    static CoreCopy make(const std::filesystem::path& source, const std::filesystem::path& folder,
                         uint64_t expectedSize);

    CoreCopy(CoreCopy&& other) noexcept;
    CoreCopy(const CoreCopy&) = delete;
    CoreCopy& operator=(const CoreCopy&) = delete;
    ~CoreCopy();

    // The SHA-256 of the source as 64 lowercase hex digits, or empty.
    const std::string& digest() const { return m_digest; }
    const std::filesystem::path& path() const { return m_path; }

private:
    CoreCopy() = default;

    std::string m_digest;
    std::filesystem::path m_path;
};

// Removes copies left behind by an earlier run of the service (the folder holds nothing else).
void removeCoreCopies(const std::filesystem::path& folder);

} // namespace helper
