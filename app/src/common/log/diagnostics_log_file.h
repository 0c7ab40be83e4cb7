#pragma once

#include "common/base/datetime.h"
#include "common/log/log_entry.h"

#include <QByteArray>
#include <QString>
#include <QStringList>
#include <functional>
#include <optional>
#include <vector>

namespace app {

// The persistent diagnostics log "<base>/logs/diagnostics.log": one record per line, "<UTC time>
// <LEVEL> <redacted text>", continuation lines for multi-line texts. It keeps only the records
// of the last five minutes (pruned on the first append, then at most every 30 seconds of
// appends, and on every read) and at most 2 MiB: a file that grows past that keeps its last
// 1.5 MiB, so that a burst of lines at the cap rewrites it once per half mebibyte appended
// instead of on every append. Synchronous and not thread-safe: the logger
// runs every call on its one writer thread. No call reports an error; a failing disk only loses
// diagnostics.
class DiagnosticsLogFile {
public:
    static constexpr qint64 kMaxBytes = 2 * 1024 * 1024;
    // What a file over kMaxBytes keeps of its end.
    static constexpr qint64 kKeptBytes = kMaxBytes - 512 * 1024;
    static constexpr int64_t kPruneIntervalMicros = 30'000'000;

    // One line to append, stamped when it was logged (microseconds since the Unix epoch).
    struct Record {
        QString text;
        LogLevel level = LogLevel::info;
        int64_t atMicros = 0;
        // The text has been through sanitizeDiagnosticText already (the logger's own lines).
        bool redacted = false;
    };

    // The first base receives the appends; reads and clears visit every base.
    explicit DiagnosticsLogFile(QStringList bases = defaultBases(),
                                std::function<int64_t()> clock = nowMicros);

    // The user's local state root, or the system temporary directory when it has none.
    static QStringList defaultBases();

    QString path() const;

    // From now on the log is the edition's own, "<base>/<folder>/logs/diagnostics.log" under
    // each base, so that two editions of the client never share one file; what was written
    // before stays where it was. folder is one path segment (the edition's application id).
    void useEditionFolder(const QString& folder);
    // Records appended from now on wait in memory (the newest kMaxBytes of text) until
    // useEditionFolder names the edition and they land in its log, not in the folder the
    // editions share; releaseHeld() writes them where the log is now (the edition never became
    // known) and ends the wait.
    void holdUntilEdition();
    void releaseHeld();

    // Appends one record stamped now.
    void append(const QString& text, LogLevel level);
    // Appends the records, in order, with one write.
    void append(const std::vector<Record>& records);
    // The recent content of the diagnostics files (also the native log "android_native.log"
    // where one exists), writing the pruned text back; nothing when all are empty. On an error
    // the last known text.
    std::optional<QString> read();
    // Empties every diagnostics file.
    void clear();
    // Forces appended records to disk; the logger calls it when its queue runs empty.
    void syncToDisk();

    // The file's content after the last append, or what the last read returned.
    std::optional<QString> lastPersistentText() const;

private:
    // Appends and returns the file's new size, or -1.
    qint64 appendRecord(const QString& file, const QByteArray& record);
    // Stops trusting the mirror, keeping the last known text.
    void forgetMirror();

    QStringList m_roots; // as given
    QStringList m_bases; // the roots, or the edition's folder under each
    std::function<int64_t()> m_clock;
    std::optional<int64_t> m_lastPrunedAt;
    // The bytes of the appended-to file as this process last wrote or read them, so that an
    // append does not read the whole file back.
    std::optional<QByteArray> m_mirror;
    std::optional<QString> m_lastReadText;
    bool m_lastTextIsMirror = false;
    bool m_unsynced = false;
    bool m_holding = false;
    std::vector<Record> m_held;
    qsizetype m_heldChars = 0;
};

} // namespace app
