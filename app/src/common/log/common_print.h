#pragma once

#include "common/async/serial_queue.h"
#include "common/log/console_printer.h"
#include "common/log/diagnostics_log_file.h"
#include "common/log/log_entry.h"
#include "common/log/startup_log_buffer.h"

#include <QCoroTask>
#include <QList>
#include <QString>
#include <deque>
#include <memory>
#include <mutex>
#include <optional>

class QObject;
class QThread;

namespace app {

// The client's logger. Every line is redacted, then printed on the console, written to the
// persistent diagnostics log (in order, on a writer thread of its own) and added to the startup
// buffer, which is handed to the in-app log list once start-up has set the sink. No operation
// reports an error: a failing disk or sink only loses diagnostics. log and persist may be called
// from any thread; the buffer, the sink and the asynchronous operations belong to the thread of
// the application object (or, before it exists, the thread that built the logger).
class CommonPrint {
public:
    struct Options {
        // Where the diagnostics log lives; the first base receives the appends.
        QStringList persistentBases = DiagnosticsLogFile::defaultBases();
        // Microseconds since the Unix epoch.
        std::function<int64_t()> clock = nowMicros;
        // One console line; the standard output when empty.
        std::function<void(QStringView)> console;
    };

    CommonPrint();
    explicit CommonPrint(Options options);
    // Lets every queued write land first.
    ~CommonPrint();
    CommonPrint(const CommonPrint&) = delete;
    CommonPrint& operator=(const CommonPrint&) = delete;

    void log(const QString& text, LogLevel level = LogLevel::info);
    // Writes a line to the diagnostics log only (the core's lines, "[CORE] " + payload).
    void persist(const QString& text, LogLevel level);
    // Hands the startup buffer to the sink, when there is one.
    void flushPending();
    QList<Log> pendingLogs();
    // The recent content of the diagnostics log, pruned on disk as well; nothing when empty.
    // It runs in the write order, so a line logged before the call is part of the answer and
    // one logged after it is not lost.
    QCoro::Task<std::optional<QString>> readPersistent();
    // Empties the diagnostics log once every write queued before has landed, then the startup
    // buffer.
    QCoro::Task<void> clearPersistentLogs();

    // The add operation of the in-app log list; it returns whether it took the entry. Start-up
    // sets it once the list exists; until then nothing is handed over. The process-wide
    // logger's is a slot checked at the end of start-up.
    void setLogSink(StartupLogBuffer::Sink sink);
    bool hasLogSink() const;

    // Lines logged from now on go to the edition's own log (DiagnosticsLogFile::
    // useEditionFolder); start-up calls it once the brand is known.
    void useEditionFolder(const QString& folder);
    // Lines logged from now on wait for useEditionFolder before they reach a file, so that what
    // the start logs before the brand is known lands in the edition's own log, not in the folder
    // the editions share. The client's start calls it first of all.
    void holdUntilEdition();
    // Writes the held lines where the log is now and holds no more: the edition will not be
    // known (the brand could not be read). shutdown() does it too.
    void releaseHeldLines();

    // Blocks until every write queued so far has landed.
    void waitForWrites();
    // Lets the queued writes land and stops the writer thread; later writes happen on the
    // caller's thread. The process-wide logger does this at exit.
    void shutdown();

private:
    // Lines waiting for the writer, written with one append. Bounded: of a burst longer than
    // the file keeps, only the tail could survive its cap anyway.
    struct Batch {
        std::deque<DiagnosticsLogFile::Record> records;
        qsizetype chars = 0;
    };

    bool onOwnerThread() const;
    void addToBuffer(const Log& entry);
    // Queues a line for the file; the text is redacted already.
    void queueWrite(const QString& text, LogLevel level, int64_t now);
    // Lines logged from now on go to a new batch, written after the steps posted next.
    void sealBatch();

    std::function<int64_t()> m_clock;
    ConsolePrinter m_console;
    StartupLogBuffer m_buffer;
    StartupLogBuffer::Sink m_sink;
    bool m_flushing = false;
    QThread* m_ownerThread;
    std::unique_ptr<QObject> m_context;
    DiagnosticsLogFile m_file;
    std::mutex m_batchMutex;
    std::shared_ptr<Batch> m_openBatch;
    SerialQueue m_writes; // after m_file: it stops, with every write done, before m_file goes
};

// The process-wide logger, built on first use and kept until the process ends.
CommonPrint& commonPrint();

} // namespace app
