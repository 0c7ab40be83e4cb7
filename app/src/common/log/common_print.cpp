#include "common/log/common_print.h"

#include "common/base/service_slot.h"
#include "common/log/redaction.h"

#include <QCoreApplication>
#include <QCoroFuture>
#include <QObject>
#include <QThread>
#include <atomic>
#include <cstdlib>

namespace app {

CommonPrint::CommonPrint()
    : CommonPrint(Options{}) {}

CommonPrint::CommonPrint(Options options)
    : m_clock(std::move(options.clock))
    , m_console(std::move(options.console), m_clock)
    , m_buffer(m_clock)
    , m_ownerThread(QThread::currentThread())
    , m_context(std::make_unique<QObject>())
    , m_file(std::move(options.persistentBases), m_clock)
    , m_writes([this] { m_file.syncToDisk(); }) {
    if (const QCoreApplication* application = QCoreApplication::instance()) {
        m_context->moveToThread(application->thread());
    }
    Log::Stamp now = Log::stampAt(m_clock());
    m_buffer.add(Log{LogLevel::info,
                     QStringLiteral("[APP] application bootstrap diagnostics initialized"),
                     std::move(now.dateTime), now.atMicros});
}

CommonPrint::~CommonPrint() {
    releaseHeldLines();
    m_writes.shutdown();
}

bool CommonPrint::onOwnerThread() const {
    if (const QCoreApplication* application = QCoreApplication::instance()) {
        return QThread::currentThread() == application->thread();
    }
    return QThread::currentThread() == m_ownerThread;
}

void CommonPrint::log(const QString& text, LogLevel level) {
    const QString line = sanitizeDiagnosticText(QStringLiteral("[APP] ") + text);
    // One reading of the clock for the console's rate limit and the line's stamps.
    const int64_t now = m_clock();
    m_console.print(line, now);
    queueWrite(line, level, now);
    Log::Stamp stamp = Log::stampAt(now);
    Log entry{level, line, std::move(stamp.dateTime), stamp.atMicros};
    if (onOwnerThread()) {
        addToBuffer(entry);
        return;
    }
    QMetaObject::invokeMethod(
        m_context.get(), [this, entry = std::move(entry)] { addToBuffer(entry); },
        Qt::QueuedConnection);
}

void CommonPrint::persist(const QString& text, LogLevel level) {
    queueWrite(sanitizeDiagnosticText(text), level, m_clock());
}

void CommonPrint::queueWrite(const QString& text, LogLevel level, int64_t now) {
    std::shared_ptr<Batch> batch;
    {
        std::lock_guard lock(m_batchMutex);
        const bool open = m_openBatch != nullptr;
        if (!open) {
            m_openBatch = std::make_shared<Batch>();
        }
        Batch& pending = *m_openBatch;
        pending.records.push_back({text, level, now, true});
        pending.chars += text.size();
        // A line whose followers alone fill the file would be cut by its cap: drop it now.
        while (pending.records.size() > 1 && pending.chars - pending.records.front().text.size() >=
                                                 DiagnosticsLogFile::kMaxBytes) {
            pending.chars -= pending.records.front().text.size();
            pending.records.pop_front();
        }
        if (open) {
            return;
        }
        batch = m_openBatch;
    }
    m_writes.post([this, batch] {
        std::vector<DiagnosticsLogFile::Record> records;
        {
            std::lock_guard lock(m_batchMutex);
            records.assign(std::make_move_iterator(batch->records.begin()),
                           std::make_move_iterator(batch->records.end()));
            batch->records.clear();
            if (m_openBatch == batch) {
                m_openBatch.reset();
            }
        }
        m_file.append(records);
    });
}

void CommonPrint::sealBatch() {
    std::lock_guard lock(m_batchMutex);
    m_openBatch.reset();
}

void CommonPrint::addToBuffer(const Log& entry) {
    // Once the list takes lines and none waits, a line goes to it directly: what adding it and
    // handing the buffer over would do, without the buffer's pruning and copying per line.
    if (m_sink && !m_flushing && m_buffer.isEmpty()) {
        m_flushing = true;
        bool taken = false;
        try {
            taken = m_sink(entry);
        } catch (...) {
            // Not taken: it waits in the buffer like any line the list refused.
        }
        m_flushing = false;
        if (!taken) {
            m_buffer.add(entry);
        }
        return;
    }
    m_buffer.add(entry);
    flushPending();
}

void CommonPrint::flushPending() {
    if (m_flushing || m_buffer.isEmpty()) {
        return;
    }
    m_flushing = true;
    if (m_sink) {
        try {
            m_buffer.flush(m_sink);
        } catch (...) {
            // The lines not handed over stay for the next flush.
        }
    }
    m_flushing = false;
}

QList<Log> CommonPrint::pendingLogs() {
    return m_buffer.snapshot();
}

QCoro::Task<std::optional<QString>> CommonPrint::readPersistent() {
    sealBatch();
    co_return co_await m_writes.run([this] { return m_file.read(); });
}

QCoro::Task<void> CommonPrint::clearPersistentLogs() {
    sealBatch();
    co_await m_writes.run([this] { m_file.clear(); });
    m_buffer.clear();
}

void CommonPrint::useEditionFolder(const QString& folder) {
    // After the lines logged so far, before the ones logged next.
    sealBatch();
    m_writes.post([this, folder] { m_file.useEditionFolder(folder); });
}

void CommonPrint::holdUntilEdition() {
    sealBatch();
    m_writes.post([this] { m_file.holdUntilEdition(); });
}

void CommonPrint::releaseHeldLines() {
    sealBatch();
    m_writes.post([this] { m_file.releaseHeld(); });
}

void CommonPrint::setLogSink(StartupLogBuffer::Sink sink) {
    m_sink = std::move(sink);
}

bool CommonPrint::hasLogSink() const {
    return static_cast<bool>(m_sink);
}

void CommonPrint::waitForWrites() {
    m_writes.run([] {}).waitForFinished();
}

void CommonPrint::shutdown() {
    releaseHeldLines();
    m_writes.shutdown();
}

namespace {

std::atomic<CommonPrint*> processPrint{nullptr};

// The in-app log list is the client's: its sink is installed once the list exists.
class ProcessLogSinkSlot final : public ServiceSlotBase {
public:
    using ServiceSlotBase::ServiceSlotBase;
    bool filled() const override {
        const CommonPrint* print = processPrint.load();
        return print && print->hasLogSink();
    }
    void clear() override {
        if (CommonPrint* print = processPrint.load()) {
            print->setLogSink({});
        }
    }
};

ProcessLogSinkSlot processLogSinkSlot("in-app log list");

} // namespace

CommonPrint& commonPrint() {
    // Never destroyed: code that runs during exit may still log. Queued writes land at exit.
    static CommonPrint* const instance = [] {
        auto* created = new CommonPrint();
        std::atexit([] { commonPrint().shutdown(); });
        processPrint.store(created);
        return created;
    }();
    return *instance;
}

} // namespace app
