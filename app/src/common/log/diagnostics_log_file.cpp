/*
 * Appends redacted diagnostic records to a UTF-8 text file, drops those past the retention time
 * and keeps the file under a size cap. An append formats its batch into one buffer, then rewrites
 * the file pruned, rewrites it cut to the cap, or adds the batch with a plain write. A copy of the
 * file's bytes, the mirror, spares later appends from reading the file; it is compared with the
 * size on disk and given up when a step fails. Reading goes through the log files under the bases
 * and refreshes the mirror for the one that receives appends.
 */
#include "common/log/diagnostics_log_file.h"

#include "common/log/diagnostic_retention.h"
#include "common/log/redaction.h"
#include "platform/file_system.h"
#include "platform/user_roots.h"

#include <QByteArrayView>
#include <QFile>
#include <QFileInfo>
#include <QStringEncoder>

#include <algorithm>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace app {

namespace {

const QString kLogFileName = QStringLiteral("diagnostics.log");
const QString kNativeLogFileName = QStringLiteral("android_native.log");

const char* levelName(LogLevel level) {
    switch (level) {
    case LogLevel::debug:
        return "DEBUG";
    case LogLevel::info:
        return "INFO";
    case LogLevel::warning:
        return "WARNING";
    case LogLevel::error:
        return "ERROR";
    case LogLevel::silent:
        return "SILENT";
    }
    return "INFO";
}

// Appends a record's time as formatIsoUtcMicros writes it. A batch holds many records of one
// second: their date and time of day are written once and kept.
class StampWriter {
public:
    // The prefix up to the seconds is cached, so only the fraction is formatted for each record.
    // Times before 1970 or past year 9999 take the slow path, because the cached form relies on
    // non-negative division and a four-digit year.
    void append(QByteArray& out, int64_t micros) {
        constexpr int64_t kYear10000 = 253'402'300'800'000'000;
        if (micros < 0 || micros >= kYear10000) {
            out += formatIsoUtcMicros(micros).toLatin1();
            return;
        }
        const int64_t second = micros / 1'000'000;
        if (second != m_second) {
            // "yyyy-MM-ddTHH:mm:ss.000Z" without ".000Z".
            m_prefix = formatIsoUtcMicros(second * 1'000'000).chopped(5).toLatin1();
            m_second = second;
        }
        // The fraction has three digits, or six when the microseconds are not whole milliseconds:
        // 1'500'000 gives second 1 and ".500Z", while 1'500'250 gives ".500250Z". At most eight
        // characters land in tail.
        const int fraction = int(micros % 1'000'000);
        char tail[9];
        int length = 0;
        tail[length++] = '.';
        const auto digits = [&](int value) {
            tail[length++] = char('0' + value / 100);
            tail[length++] = char('0' + value / 10 % 10);
            tail[length++] = char('0' + value % 10);
        };
        digits(fraction / 1000);
        if (fraction % 1000 != 0) {
            digits(fraction % 1000);
        }
        tail[length++] = 'Z';
        out += m_prefix;
        out.append(tail, length);
    }

private:
    // An accepted time has a second of 0 or more, so -1 makes the first record build the prefix.
    int64_t m_second = -1;
    QByteArray m_prefix;
};

QString logsDir(const QString& base) {
    return base + QStringLiteral("/logs");
}

// Creates the logs directory, private to the user, with any missing parents. A directory that
// is a link or belongs to someone else (the base may be the shared temporary directory) is
// refused: the diagnostics are lost rather than handed to another user.
bool ensureLogsDir(const QString& dir) {
    try {
        platform::ensurePrivateDirectory(dir);
        return true;
    } catch (const platform::FileSystemError&) {
        return false;
    }
}

// The file's bytes; empty when it does not exist; nothing when it cannot be read.
std::optional<QByteArray> readBytes(const QString& path) {
    QFile file(path);
    if (!file.exists()) {
        return QByteArray();
    }
    if (!file.open(QIODevice::ReadOnly)) {
        return std::nullopt;
    }
    QByteArray bytes = file.readAll();
    // readAll returns what it got even when reading failed midway. Taking that part for the whole
    // content would make the next prune write back a shortened file.
    if (file.error() != QFileDevice::NoError) {
        return std::nullopt;
    }
    return bytes;
}

bool replaceFile(const QString& path, const QByteArray& bytes) {
    try {
        platform::replaceFile(path, bytes);
        return true;
    } catch (const platform::FileSystemError&) {
        return false;
    }
}

bool truncateFile(const QString& path) {
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate)) {
        return false;
    }
    return file.flush() && ::fdatasync(file.handle()) == 0;
}

} // namespace

DiagnosticsLogFile::DiagnosticsLogFile(QStringList bases, std::function<int64_t()> clock)
    : m_clock(std::move(clock)) {
    // Blank and repeated bases are dropped and the order is kept, since the first one receives the
    // appends.
    for (const QString& base : bases) {
        const QString trimmed = base.trimmed();
        if (!trimmed.isEmpty() && !m_bases.contains(trimmed)) {
            m_bases.append(trimmed);
        }
    }
    // The roots stay as they are when m_bases later moves to an edition's folder, so a second call
    // of useEditionFolder does not nest one folder in the other.
    m_roots = m_bases;
}

void DiagnosticsLogFile::useEditionFolder(const QString& folder) {
    // A name that is not a single path segment leaves the log where it is, but the wait still ends
    // and the held records are written there.
    if (folder.isEmpty() || folder.contains(u'/') || folder == u"." || folder == u"..") {
        releaseHeld();
        return;
    }
    QStringList bases;
    for (const QString& root : m_roots) {
        bases.append(root + u'/' + folder);
    }
    if (bases == m_bases) {
        releaseHeld();
        return;
    }
    // This must come before m_bases changes: syncToDisk opens path(), which is built from m_bases,
    // so afterwards the old file's records would no longer be reached.
    syncToDisk();
    m_bases = std::move(bases);
    // Another file: nothing known of it yet.
    m_lastPrunedAt.reset();
    m_mirror.reset();
    m_lastReadText.reset();
    m_lastTextIsMirror = false;
    // Comes last, so that the held records go to the new file; with m_lastPrunedAt reset, that
    // append prunes the file as well.
    releaseHeld();
}

void DiagnosticsLogFile::holdUntilEdition() {
    m_holding = true;
}

void DiagnosticsLogFile::releaseHeld() {
    // The flag goes down before append is called, or append would put the records straight back
    // into m_held. The exchange leaves m_held empty for the next wait.
    m_holding = false;
    std::vector<Record> held = std::exchange(m_held, {});
    m_heldChars = 0;
    append(held);
}

QStringList DiagnosticsLogFile::defaultBases() {
    QString base = platform::localStateRoot();
    if (base.isEmpty()) {
        base = platform::systemTempDir();
    }
    return {base};
}

QString DiagnosticsLogFile::path() const {
    return m_bases.isEmpty() ? QString() : logsDir(m_bases.front()) + u'/' + kLogFileName;
}

qint64 DiagnosticsLogFile::appendRecord(const QString& file, const QByteArray& record) {
    const QByteArray name = QFile::encodeName(file);
    // O_APPEND puts each write at the current end of the file, even when another process has added
    // to it. O_NOFOLLOW makes the open fail when the log's own name is a symbolic link.
    const int fd =
        ::open(name.constData(), O_WRONLY | O_APPEND | O_CREAT | O_CLOEXEC | O_NOFOLLOW, 0600);
    if (fd < 0) {
        return -1;
    }
    const char* data = record.constData();
    qsizetype left = record.size();
    // One write may take only part of the buffer, so the loop goes on from where it stopped, and a
    // call interrupted by a signal is repeated. After a failure some bytes may already be in the
    // file; -1 makes the caller forget its mirror.
    while (left > 0) {
        const ssize_t written = ::write(fd, data, size_t(left));
        if (written < 0 && errno == EINTR) {
            continue;
        }
        if (written <= 0) {
            ::close(fd);
            return -1;
        }
        data += written;
        left -= written;
    }
    struct stat info {};
    // The size lets append see whether the file grew by more than this record.
    const bool statted = ::fstat(fd, &info) == 0;
    ::close(fd);
    m_unsynced = true;
    return statted ? qint64(info.st_size) : -1;
}

void DiagnosticsLogFile::forgetMirror() {
    // The text is decoded before the mirror is reset, because lastPersistentText reads it from the
    // mirror. When the last text came from read(), m_lastReadText already holds it and stays
    // untouched.
    if (m_lastTextIsMirror) {
        m_lastReadText = lastPersistentText();
        m_lastTextIsMirror = false;
    }
    m_mirror.reset();
}

void DiagnosticsLogFile::append(const QString& text, LogLevel level) {
    append({Record{text, level, m_clock()}});
}

void DiagnosticsLogFile::append(const std::vector<Record>& records) {
    if (m_holding) {
        for (const Record& line : records) {
            m_held.push_back(line);
            m_heldChars += line.text.size();
        }
        // The file would keep no more than its cap of them either.
        size_t dropped = 0;
        // Drops the oldest records first but keeps the newest even if it exceeds the cap alone.
        // The sum counts UTF-16 units, not bytes: of three texts of 1 MiB units each, the first
        // goes and the other two fit exactly.
        while (dropped + 1 < m_held.size() && m_heldChars > kMaxBytes) {
            m_heldChars -= m_held[dropped].text.size();
            ++dropped;
        }
        m_held.erase(m_held.begin(), m_held.begin() + qsizetype(dropped));
        return;
    }
    if (m_bases.isEmpty() || records.empty()) {
        return;
    }
    const QString file = path();
    const int64_t now = m_clock();
    // The records as UTF-8, encoded straight into one buffer; each text on its own, as toUtf8
    // would, even where one ends inside a surrogate pair.
    QByteArray record;
    qsizetype length = 0;
    for (const Record& line : records) {
        // The 40 covers everything but the text: a stamp of up to 27 characters, a level of up to
        // 7, two spaces and the line break make 37. Text outside ASCII may still make the buffer
        // grow.
        length += line.text.size() + 40;
    }
    record.reserve(length);
    StampWriter stamps;
    QStringEncoder utf8(QStringEncoder::Utf8, QStringConverter::Flag::Stateless);
    QString redacted;
    for (const Record& line : records) {
        stamps.append(record, line.atMicros);
        record += ' ';
        record += levelName(line.level);
        record += ' ';
        if (!line.redacted) {
            redacted = sanitizeDiagnosticText(line.text);
        }
        const QString& text = line.redacted ? line.text : redacted;
        const auto* const begin = reinterpret_cast<const char16_t*>(text.utf16());
        if (std::any_of(begin, begin + text.size(),
                        [](char16_t c) { return QChar::isSurrogate(c); })) {
            // toUtf8's own treatment of a broken pair.
            record += text.toUtf8();
        } else {
            const qsizetype at = record.size();
            // requiredSpace is an upper bound, so the buffer is first grown to it and then cut at
            // the end the encoder returns. Three ASCII letters written at offset 30 leave a size
            // of 33.
            record.resize(at + utf8.requiredSpace(text.size()));
            record.truncate(utf8.appendToBuffer(record.data() + at, text) - record.constData());
        }
        record += '\n';
    }
    if (!ensureLogsDir(logsDir(m_bases.front()))) {
        forgetMirror();
        return;
    }
    // The first append, and one at least 30 seconds after the last prune, rewrites the file from
    // what is on disk, so lines added by others are kept if recent.
    if (!m_lastPrunedAt || now - *m_lastPrunedAt >= kPruneIntervalMicros) {
        const std::optional<QByteArray> existing = readBytes(file);
        if (!existing) {
            forgetMirror();
            return;
        }
        const QString keep =
            retainRecentPersistentDiagnosticText(QString::fromUtf8(*existing), now);
        // The kept text has no final line break, so one is put between it and the new records.
        // Without the empty case the file would start with a blank line.
        QByteArray content = keep.isEmpty() ? record : keep.toUtf8() + '\n' + record;
        if (content.size() > kMaxBytes) {
            content = content.right(kKeptBytes);
        }
        if (!replaceFile(file, content)) {
            forgetMirror();
            return;
        }
        m_lastPrunedAt = now;
        m_mirror = std::move(content);
        m_lastTextIsMirror = true;
        // The file was replaced as a whole, so syncToDisk has no appended record to force out and
        // returns early.
        m_unsynced = false;
        return;
    }
    // The size on disk must match the mirror, or lines written by someone else would be lost in
    // the rewrite. On a mismatch the plain append below runs and reads the file again.
    if (m_mirror && m_mirror->size() + record.size() > kMaxBytes &&
        QFileInfo(file).size() == m_mirror->size()) {
        // Past the cap: the file is written once with the end it keeps, instead of appended to
        // and then cut.
        const qsizetype fromRecord = std::min<qsizetype>(record.size(), kKeptBytes);
        QByteArray content;
        // Room for the appends up to the cap, so that they never move the mirror.
        content.reserve(kMaxBytes);
        content += QByteArrayView(*m_mirror).last(kKeptBytes - fromRecord);
        content += QByteArrayView(record).last(fromRecord);
        if (!replaceFile(file, content)) {
            forgetMirror();
            return;
        }
        m_mirror = std::move(content);
        m_lastTextIsMirror = true;
        m_unsynced = false;
        return;
    }
    const qint64 size = appendRecord(file, record);
    if (size < 0) {
        forgetMirror();
        return;
    }
    // With a mirror of 1000 bytes and a record of 200, a size of 1200 proves no other growth and
    // the mirror is extended. A size of 1260 means 60 foreign bytes, so the file is read back.
    if (m_mirror && m_mirror->size() + record.size() == size) {
        m_mirror->append(record);
    } else {
        // Someone else wrote to the file as well: take its content as it stands.
        m_mirror = readBytes(file);
        if (!m_mirror) {
            forgetMirror();
            return;
        }
    }
    if (m_mirror->size() > kMaxBytes) {
        // The cut may fall inside a line or a character; the next prune drops the broken start.
        QByteArray kept;
        kept.reserve(kMaxBytes);
        kept += QByteArrayView(*m_mirror).last(kKeptBytes);
        *m_mirror = std::move(kept);
        if (!replaceFile(file, *m_mirror)) {
            forgetMirror();
            return;
        }
        m_unsynced = false;
    }
    m_lastTextIsMirror = true;
}

std::optional<QString> DiagnosticsLogFile::read() {
    const int64_t now = m_clock();
    QStringList clientLogs;
    QStringList nativeLogs;
    // The outer loop runs over the names, so the client logs of all bases come before the native
    // logs in the result.
    for (const QString* name : {&kLogFileName, &kNativeLogFileName}) {
        QStringList& collected = name == &kLogFileName ? clientLogs : nativeLogs;
        for (const QString& base : m_bases) {
            const QString file = logsDir(base) + u'/' + *name;
            // Existence is tested first, so that reading does not create a logs directory where
            // there is no log.
            if (!QFileInfo::exists(file) || !ensureLogsDir(logsDir(base))) {
                continue;
            }
            const std::optional<QByteArray> bytes = readBytes(file);
            if (!bytes) {
                return lastPersistentText();
            }
            const QString text = QString::fromUtf8(*bytes);
            const QString keep = retainRecentPersistentDiagnosticText(text, now);
            // Written back with its final line break, so that the next append starts a line.
            const QString content = keep.isEmpty() ? QString() : keep + u'\n';
            // Only the file at path() receives appends, so only its bytes may become the mirror.
            const bool appendTarget = name == &kLogFileName && file == path();
            if (content != text) {
                const QByteArray contentBytes = content.toUtf8();
                if (!replaceFile(file, contentBytes)) {
                    return lastPersistentText();
                }
                if (appendTarget) {
                    m_mirror = contentBytes;
                }
            } else if (appendTarget) {
                m_mirror = *bytes;
            }
            // The same text found under two bases is returned once.
            if (!keep.isEmpty() && !collected.contains(keep)) {
                collected.append(keep);
            }
        }
    }
    QStringList parts;
    for (const QStringList* list : {&clientLogs, &nativeLogs}) {
        if (!list->isEmpty()) {
            parts.append(list->join(u'\n'));
        }
    }
    m_lastReadText = parts.isEmpty() ? std::nullopt : std::optional(parts.join(u'\n'));
    // The result may join several files, so it is kept as text of its own until the next append
    // makes the mirror the last text again.
    m_lastTextIsMirror = false;
    // A read prunes too, so the next prune by an append is due 30 seconds from here.
    m_lastPrunedAt = now;
    return m_lastReadText;
}

// Held records are dropped as well, or they would reappear in the log when the wait ends.
// Resetting m_lastPrunedAt makes the next append start from the file on disk.
void DiagnosticsLogFile::clear() {
    m_held.clear();
    m_heldChars = 0;
    for (const QString& base : m_bases) {
        for (const QString* name : {&kLogFileName, &kNativeLogFileName}) {
            const QString file = logsDir(base) + u'/' + *name;
            if (QFileInfo::exists(file) && ensureLogsDir(logsDir(base))) {
                truncateFile(file);
            }
        }
    }
    m_mirror.reset();
    m_lastReadText.reset();
    m_lastTextIsMirror = false;
    m_lastPrunedAt.reset();
    m_unsynced = false;
}

void DiagnosticsLogFile::syncToDisk() {
    if (!m_unsynced) {
        return;
    }
    // Cleared before the attempt, so a failed sync is not tried again until another append sets
    // it.
    m_unsynced = false;
    const QByteArray name = QFile::encodeName(path());
    // fdatasync works on the file, not on one descriptor's writes, so a fresh descriptor also
    // covers what appendRecord wrote through its closed one. Without O_CREAT a removed log is not
    // created again.
    const int fd = ::open(name.constData(), O_WRONLY | O_CLOEXEC | O_NOFOLLOW);
    if (fd >= 0) {
        ::fdatasync(fd);
        ::close(fd);
    }
}

std::optional<QString> DiagnosticsLogFile::lastPersistentText() const {
    if (!m_lastTextIsMirror) {
        return m_lastReadText;
    }
    if (!m_mirror) {
        return std::nullopt;
    }
    // Decoded only on request, so that appends need not convert up to 2 MiB of text each time.
    return QString::fromUtf8(*m_mirror);
}

} // namespace app
