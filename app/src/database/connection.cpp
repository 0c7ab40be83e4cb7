/*
 * Runs queued jobs one by one on a thread that owns the SQLite session, and gives callers futures
 * for the outcome. Jobs wait in the queue until the path, or the failure to find it, is known;
 * session() then opens the file on first use. The mutex guards the queue and the stopping flag,
 * while the session, the closed flag and the watches stay on the database thread and need no lock.
 * After a commit, notify() queues a refresh for each affected watch that has none waiting.
 */
#include "database/connection.h"

#include <condition_variable>
#include <deque>
#include <mutex>
#include <thread>
#include <unordered_map>

namespace app {

namespace detail {

struct ConnectionCore::Private {
    OpenStep onOpen;

    std::mutex mutex;
    std::condition_variable wake;
    std::deque<std::function<void()>> jobs;
    bool stopping = false;
    // Set once, before the thread takes its first job.
    bool pathKnown = false;
    QString path;
    std::exception_ptr setupError;
    std::thread thread;

    // Database thread only.
    std::unique_ptr<Session> session;
    bool closed = false;
    std::unordered_map<uint64_t, std::shared_ptr<WatchEntry>> watches;
};

ConnectionCore::ConnectionCore(OpenStep onOpen)
    : d(std::make_unique<Private>()) {
    d->onOpen = std::move(onOpen);
}

ConnectionCore::~ConnectionCore() {
    stop();
}

void ConnectionCore::start() {
    d->thread = std::thread([this] {
        for (;;) {
            std::function<void()> job;
            {
                std::unique_lock lock(d->mutex);
                d->wake.wait(lock,
                             [this] { return d->stopping || (d->pathKnown && !d->jobs.empty()); });
                if (d->jobs.empty()) {
                    break; // stopping, and every job sent before has run
                }
                // Reached only when stopping with jobs left and no path. The error makes session()
                // throw inside those jobs, so their callers get a failure instead of waiting
                // forever.
                if (!d->pathKnown) {
                    d->pathKnown = true;
                    d->setupError = std::make_exception_ptr(
                        StateError(QStringLiteral("The database was shut down before it opened")));
                }
                job = std::move(d->jobs.front());
                d->jobs.pop_front();
            }
            // Runs with the mutex released, because a job may itself call post(), as notify()
            // does, and would deadlock on it.
            job();
        }
        d->watches.clear();
        d->session.reset();
    });
}

void ConnectionCore::stop() {
    {
        std::lock_guard lock(d->mutex);
        if (d->stopping) {
            return;
        }
        d->stopping = true;
    }
    d->wake.notify_one();
    // Waits for the remaining jobs, so stop() must not be called from a job. The destructor's
    // second call returns early at the flag.
    if (d->thread.joinable()) {
        d->thread.join();
    }
}

void ConnectionCore::setPath(QString path) {
    {
        std::lock_guard lock(d->mutex);
        d->path = std::move(path);
        d->pathKnown = true;
    }
    d->wake.notify_one();
}

void ConnectionCore::setPathError(std::exception_ptr error) {
    {
        std::lock_guard lock(d->mutex);
        d->setupError = std::move(error);
        d->pathKnown = true;
    }
    d->wake.notify_one();
}

void ConnectionCore::post(std::function<void()> job) {
    {
        std::lock_guard lock(d->mutex);
        d->jobs.push_back(std::move(job));
    }
    d->wake.notify_one();
}

Session& ConnectionCore::session() {
    if (d->session) {
        return *d->session;
    }
    if (d->closed) {
        throw StateError(QStringLiteral("The database is closed"));
    }
    if (d->setupError) {
        std::rethrow_exception(d->setupError);
    }
    auto session = std::make_unique<Session>(d->path);
    if (d->onOpen) {
        d->onOpen(*session);
    }
    // Stored only after the open step succeeded. If that step throws, the local session is
    // destroyed and the next job opens the file afresh.
    d->session = std::move(session);
    return *d->session;
}

QString ConnectionCore::dropSession() {
    d->session.reset();
    if (d->closed) {
        throw StateError(QStringLiteral("The database is closed"));
    }
    if (d->setupError) {
        std::rethrow_exception(d->setupError);
    }
    return d->path;
}

void ConnectionCore::closeSession() {
    d->session.reset();
    d->closed = true;
}

void ConnectionCore::notify(TableSet tables) {
    for (auto& [id, entry] : d->watches) {
        // Say writes A, B and C are queued together: A's refresh lands behind B and C, which find
        // pending set and add nothing, and the one refresh reads all three.
        if (entry->pending || !entry->tables.intersects(tables)) {
            continue;
        }
        // One re-run serves every write committed before it starts.
        entry->pending = true;
        post([this, id = id, weak = std::weak_ptr(entry)] {
            auto e = weak.lock();
            if (!e || !d->watches.contains(id)) {
                return;
            }
            // Must be cleared, or notify() would skip this entry from now on.
            e->pending = false;
            e->refresh(*this);
        });
    }
}

void ConnectionCore::addWatch(uint64_t id, std::shared_ptr<WatchEntry> entry) {
    d->watches.emplace(id, std::move(entry));
}

void ConnectionCore::removeWatch(uint64_t id) {
    d->watches.erase(id);
}

} // namespace detail

WatchBase::WatchBase(std::weak_ptr<detail::ConnectionCore> core, uint64_t id,
                     std::shared_ptr<detail::WatchLink> link)
    : m_core(std::move(core))
    , m_id(id)
    , m_link(std::move(link)) {}

WatchBase::~WatchBase() {
    {
        // The refresh holds this mutex while it posts to the receiver, so the object can't vanish
        // in between; results finished later find null and are dropped.
        std::lock_guard lock(m_link->mutex);
        m_link->receiver = nullptr;
    }
    if (auto core = m_core.lock()) {
        // The watch map belongs to the database thread, so the removal is queued. A raw pointer is
        // enough, as the job lives in the core's own queue.
        core->post([c = core.get(), id = m_id] { c->removeWatch(id); });
    }
}

void WatchBase::setError(std::exception_ptr error) {
    m_error = std::move(error);
    emit failed();
}

QString WatchBase::errorText() const {
    if (!m_error) {
        return {};
    }
    try {
        std::rethrow_exception(m_error);
    } catch (const std::exception& e) {
        return app::errorText(e);
    } catch (...) {
        return QStringLiteral("unknown error");
    }
}

Connection::Connection(PathResolver path, OpenStep onOpen)
    : m_core(std::make_shared<detail::ConnectionCore>(std::move(onOpen)))
    , m_resolvePath(std::move(path)) {
    m_core->start();
}

Connection::Connection(const QString& path, OpenStep onOpen)
    : m_core(std::make_shared<detail::ConnectionCore>(std::move(onOpen))) {
    m_core->setPath(path);
    // Makes requestPath() return early; m_resolvePath is empty in this constructor and must not be
    // called.
    m_pathRequested = true;
    m_core->start();
}

void Connection::requestPath() {
    if (m_pathRequested) {
        return;
    }
    m_pathRequested = true;
    // Runs on the caller's thread; the database thread waits for its outcome before its first
    // job. The core is kept alive by the coroutine, whatever becomes of this connection.
    [](std::shared_ptr<detail::ConnectionCore> core, PathResolver resolve) -> QCoro::Task<void> {
        // The core and the resolver come in as parameters because the coroutine frame keeps those;
        // captures would die with the temporary lambda at its first suspension.
        try {
            core->setPath(co_await resolve());
        } catch (...) {
            // Nobody awaits this task, so an error that escaped would be lost and the jobs would
            // stay queued until stop().
            core->setPathError(std::current_exception());
        }
    }(m_core, m_resolvePath);
}

Connection::~Connection() {
    m_core->stop();
}

QCoro::Task<void> Connection::runBatch(Batch batch) {
    const TableSet writes = batch.tables();
    if (batch.empty()) {
        // Still sends a job, so the caller waits for earlier jobs and learns of a failure to open
        // the file.
        return run<void>([](Session&) {});
    }
    return write<void>(writes, [batch = std::move(batch)](Session& s) { batch.run(s); });
}

QCoro::Task<void> Connection::close() {
    requestPath();
    auto promise = std::make_shared<QPromise<void>>();
    QFuture<void> future = promise->future();
    promise->start();
    // Bypasses session(), so closing neither opens the file nor fails when the path could not be
    // resolved.
    m_core->post([core = m_core.get(), promise] {
        core->closeSession();
        promise->finish();
    });
    co_await future;
}

QCoro::Task<QString> Connection::withFileClosed(std::function<QString(const QString& path)> fn) {
    requestPath();
    auto promise = std::make_shared<QPromise<void>>();
    QFuture<void> future = promise->future();
    promise->start();
    auto value = std::make_shared<QString>();
    m_core->post([core = m_core.get(), promise, value, fn = std::move(fn)] {
        try {
            *value = fn(core->dropSession());
        } catch (...) {
            promise->setException(std::current_exception());
        }
        promise->finish();
    });
    co_await future;
    co_return *value;
}

} // namespace app
