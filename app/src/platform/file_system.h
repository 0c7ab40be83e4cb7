#pragma once

// Thin POSIX file calls for the client's own files: exact errno reporting, fsync where a write
// must survive a crash, private modes for everything the client creates, and no following of
// symbolic links where a file is wiped or walked.

#include <QByteArray>
#include <QString>
#include <QStringView>
#include <cstdint>
#include <functional>
#include <optional>
#include <stdexcept>
#include <sys/types.h>

namespace app::platform {

// Files the client creates are readable by the user only; so are its private directories.
inline constexpr mode_t kPrivateFileMode = 0600;
inline constexpr mode_t kPrivateDirectoryMode = 0700;

// A failed file-system call: what was attempted ("Cannot open file"), the path and errno.
class FileSystemError : public std::runtime_error {
public:
    FileSystemError(const QString& operation, const QString& path, int code);
    const QString& operation() const { return m_operation; }
    const QString& path() const { return m_path; }
    int code() const { return m_code; }
    QString osMessage() const;

private:
    QString m_operation;
    QString m_path;
    int m_code;
};

enum class EntryKind { missing, file, directory, symlink, other };

// The kind of the entry itself (a link is reported as a link, not followed).
EntryKind entryKind(const QString& path);
bool exists(const QString& path);
// The length of a regular file (following links), nothing when it does not exist.
std::optional<int64_t> fileLength(const QString& path);

QByteArray readFile(const QString& path);
// Creates the file (0600) or truncates it and writes all bytes; with sync the data is on disk
// when the call returns.
void writeFile(const QString& path, const QByteArray& bytes, bool sync);
// rename(2): atomically replaces `to`.
void renameFile(const QString& from, const QString& to);
// Name markers of the temporary siblings of a file, each followed by "<pid>-<micros>". Files with
// these markers that outlive their operation are leftovers of a crash.
inline constexpr QStringView kCandidateMarker = u".candidate-";
inline constexpr QStringView kBackupMarker = u".backup-";
inline constexpr QStringView kRollbackMarker = u".rollback-";
inline constexpr QStringView kRuntimeMarker = u".runtime-";

// Microseconds since the epoch, strictly increasing across calls in this process.
int64_t uniqueMicros();
// "<path><marker><pid>-<micros>".
QString siblingName(const QString& path, QStringView marker, int64_t micros);

using RenameFunction = std::function<void(const QString& from, const QString& to)>;

// The one way the client replaces a file whole: the bytes go to a synced 0600 candidate sibling
// that is renamed over the file, then the directory is synced, so that a crash leaves the old or
// the new content and never a mix. When the rename fails while the file exists, the old file is
// moved to a backup sibling and the rename is tried once more; the backup is put back when that
// fails too (and kept, as the only copy, when even that fails). `rename` is the rename step;
// tests put failures into it.
void replaceFile(const QString& path, const QByteArray& bytes,
                 const RenameFunction& rename = renameFile);

// Makes a finished rename in the directory durable; failures are ignored (some file systems
// cannot sync directories).
void syncDirectory(const QString& directory);
// unlink(2) of a file or link; a missing entry is an error.
void removeFile(const QString& path);
// Removes a directory with everything below it, never following links.
void removeTree(const QString& path);
void removeDirectory(const QString& path);
// Creates the directory and its missing parents, each new one private (0700); existing ones are
// left as they are.
void createDirectories(const QString& path);
// Creates the directory (parents with the default mode, the directory itself 0700) or takes an
// existing one; either way it must be a real directory owned by this user, and it is left 0700.
void ensurePrivateDirectory(const QString& path);
// The same for a folder the user may have moved elsewhere: a symbolic link is accepted when the
// user owns it and it points to a real directory the user owns, which is then left 0700.
void ensurePrivateUserDirectory(const QString& path);

// Overwrites a regular file with zeros up to its length, forces that to disk and removes the
// file. A link is never written through (the open fails instead). Missing file: nothing.
void wipeFile(const QString& path);

// Visits every entry below `directory` depth first; links are reported but not entered, and
// nothing outside the directory is reached. A failing listing throws.
void walkTree(const QString& directory,
              const std::function<void(const QString& path, EntryKind kind)>& visit);

// The real path with links and "." / ".." resolved; the input when it cannot be resolved.
QString realPath(const QString& path);
// Joins path segments with "/".
QString joinPath(const QString& base, const QString& name);

int64_t processId();
uint32_t userId();

} // namespace app::platform
