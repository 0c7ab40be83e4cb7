/*
 * Copies an executable into a folder closed to other users and computes its SHA-256 from the same
 * bytes that go into the copy. CoreCopy::make measures the source through its open descriptor,
 * prepares the folder, then feeds each chunk to both the digest and a temporary file. Trouble with
 * the source returns an object with no digest and no path, while trouble with the folder or the
 * output throws. The object owns the finished file and unlinks it when destroyed.
 */
#include "service/hub/core_copy.h"

#include "service/error_chain.h"
#include "service/file_ops.h"

#include <fcntl.h>
#include <openssl/evp.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <memory>

namespace helper {

namespace {

void prepareFolder(const std::filesystem::path& folder) {
    // Only the last component is created, so the parent must exist; a folder left from before is
    // accepted here and checked below.
    if (::mkdir(folder.c_str(), 0700) != 0 && errno != EEXIST) {
        throw SystemError::last();
    }
    struct stat info {};
    // lstat does not follow a link, so a link standing in the folder's place fails the directory
    // test.
    if (::lstat(folder.c_str(), &info) != 0) {
        throw SystemError::last();
    }
    if (!S_ISDIR(info.st_mode) || info.st_uid != ::geteuid()) {
        throw SystemError::fromCode(EPERM);
    }
    if ((info.st_mode & 077) != 0 && ::chmod(folder.c_str(), 0700) != 0) {
        throw SystemError::last();
    }
}

std::string toHex(const unsigned char* bytes, unsigned int size) {
    static const char digits[] = "0123456789abcdef";
    std::string hex;
    hex.reserve(size * 2);
    for (unsigned int i = 0; i < size; ++i) {
        hex += digits[bytes[i] >> 4];
        hex += digits[bytes[i] & 0x0F];
    }
    return hex;
}

} // namespace

CoreCopy CoreCopy::make(const std::filesystem::path& source, const std::filesystem::path& folder,
                        uint64_t expectedSize) {
    CoreCopy copy;
    // With O_NONBLOCK, opening a FIFO returns at once instead of waiting for a writer; fstat then
    // rejects it as no regular file.
    FileDescriptor input(::open(source.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK));
    struct stat info {};
    if (!input.valid() || ::fstat(input.get(), &info) != 0 || !S_ISREG(info.st_mode) ||
        static_cast<uint64_t>(info.st_size) != expectedSize) {
        return copy;
    }

    prepareFolder(folder);
    // The name is only a template: the temporary file gets a unique name of its own.
    TemporaryFile output(folder / "core", 0700);
    const std::unique_ptr<EVP_MD_CTX, decltype(&EVP_MD_CTX_free)> context(EVP_MD_CTX_new(),
                                                                          &EVP_MD_CTX_free);
    if (!context || EVP_DigestInit_ex(context.get(), EVP_sha256(), nullptr) != 1) {
        throw SystemError::fromCode(ENOMEM);
    }
    char buffer[4096];
    // The size may change after it was checked: a file that ends early or goes on is not the
    // file that was measured.
    uint64_t remaining = expectedSize;
    while (remaining > 0) {
        // For 10000 expected bytes and full reads, the chunks are 4096, 4096 and 1808.
        const size_t want = static_cast<size_t>(std::min<uint64_t>(remaining, sizeof buffer));
        const ssize_t n = readSome(input.get(), buffer, want);
        if (n <= 0) {
            return copy; // Unreadable or shorter: no digest.
        }
        EVP_DigestUpdate(context.get(), buffer, static_cast<size_t>(n));
        output.write(std::string_view(buffer, static_cast<size_t>(n)));
        remaining -= static_cast<uint64_t>(n);
    }
    if (readSome(input.get(), buffer, 1) != 0) {
        return copy; // Longer than measured, or unreadable.
    }
    unsigned char digest[EVP_MAX_MD_SIZE];
    unsigned int size = 0;
    EVP_DigestFinal_ex(context.get(), digest, &size);

    // Closed before anything runs it: a file open for writing cannot be executed.
    copy.m_path = output.release();
    copy.m_digest = toHex(digest, size);
    return copy;
}

CoreCopy::CoreCopy(CoreCopy&& other) noexcept
    : m_digest(std::move(other.m_digest))
    , m_path(std::move(other.m_path)) {
    // A moved-from path has an unspecified value; left uncleared, the old object's destructor
    // could unlink the file that the new one owns.
    other.m_path.clear();
}

CoreCopy::~CoreCopy() {
    if (!m_path.empty()) {
        ::unlink(m_path.c_str());
    }
}

void removeCoreCopies(const std::filesystem::path& folder) {
    std::error_code error;
    // A folder that is missing or cannot be read sets error, so the loop never runs; an entry that
    // cannot be removed is skipped.
    std::filesystem::directory_iterator it(folder, error);
    const std::filesystem::directory_iterator end;
    while (!error && it != end) {
        std::error_code ignored;
        std::filesystem::remove(it->path(), ignored);
        it.increment(error);
    }
}

} // namespace helper
