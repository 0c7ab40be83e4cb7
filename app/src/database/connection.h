#pragma once

// The way to the database file. All engine work runs on one database thread, one job after the
// other in the order sent; callers on any thread with an event loop await the jobs as QCoro tasks
// and get watched results delivered on their own thread.
//
// The file is opened by the first job: the path is resolved once, on the caller's thread (a failure
// there fails that job and every later one for the life of the connection); then the engine opens
// the file on the database thread and the open step (the schema version step) runs before the
// job. A failure of the engine or of the open step fails only the job that triggered it; the next
// job tries again.

#include "database/batch.h"
#include "database/schema.h"
#include "database/session.h"
#include "database/watch.h"

#include <QCoroFuture>
#include <QCoroTask>
#include <QFuture>
#include <QPromise>
#include <functional>
#include <memory>

namespace app {

namespace detail {

// A watched query as the database thread keeps it.
struct WatchEntry {
    TableSet tables;
    std::function<void(ConnectionCore&)> refresh;
    bool pending = false;
};

class ConnectionCore : public std::enable_shared_from_this<ConnectionCore> {
public:
    using OpenStep = std::function<void(Session&)>;

    explicit ConnectionCore(OpenStep onOpen);
    ~ConnectionCore();

    void start();
    void stop();
    void post(std::function<void()> job);
    // Lets the thread start on the jobs, with the file's path or the failure to find it.
    void setPath(QString path);
    void setPathError(std::exception_ptr error);

    // Database thread only.
    Session& session();
    void closeSession();
    // Closes the file without closing the connection: the next job opens the file at the path
    // again. The path (or the failure to find it).
    QString dropSession();
    void notify(TableSet tables);
    void addWatch(uint64_t id, std::shared_ptr<WatchEntry> entry);
    void removeWatch(uint64_t id);
    uint64_t nextWatchId() { return ++m_lastWatchId; }

private:
    struct Private;
    std::unique_ptr<Private> d;
    std::atomic<uint64_t> m_lastWatchId{0};
};

} // namespace detail

class Connection {
public:
    using PathResolver = std::function<QCoro::Task<QString>()>;
    using OpenStep = detail::ConnectionCore::OpenStep;

    Connection(PathResolver path, OpenStep onOpen);
    // A connection on a known file.
    Connection(const QString& path, OpenStep onOpen);
    ~Connection();
    Connection(const Connection&) = delete;
    Connection& operator=(const Connection&) = delete;

    // Runs fn on the database thread, outside any transaction; announces nothing.
    template <class T>
    QCoro::Task<T> run(std::function<T(Session&)> fn) {
        requestPath();
        auto [done, result] = submit<T>(std::move(fn), {}, false);
        return await<T>(std::move(done), std::move(result));
    }

    // Runs fn inside one transaction (rolled back when fn throws); once it has committed, the
    // watched queries that read any of `writes` run again.
    template <class T>
    QCoro::Task<T> write(TableSet writes, std::function<T(Session&)> fn) {
        requestPath();
        auto [done, result] = submit<T>(std::move(fn), writes, true);
        return await<T>(std::move(done), std::move(result));
    }

    // Runs the batch as one transaction.
    QCoro::Task<void> runBatch(Batch batch);

    // Observes a query that reads `reads`: it runs at once and again after every committed write
    // that touches one of those tables, each result delivered on the calling thread.
    template <class T>
    std::unique_ptr<Watch<T>> watch(TableSet reads, std::function<T(Session&)> query) {
        requestPath();
        auto link = std::make_shared<detail::WatchLink>();
        const uint64_t id = m_core->nextWatchId();
        auto w = std::make_unique<Watch<T>>(m_core, id, link);
        link->receiver = w.get();
        auto entry = std::make_shared<detail::WatchEntry>();
        entry->tables = reads;
        entry->refresh = [query = std::move(query), link](detail::ConnectionCore& core) {
            std::optional<T> result;
            std::exception_ptr error;
            try {
                result = query(core.session());
            } catch (...) {
                error = std::current_exception();
            }
            std::lock_guard lock(link->mutex);
            auto* receiver = static_cast<Watch<T>*>(link->receiver);
            if (!receiver) {
                return;
            }
            // Events posted to an object that is then deleted are dropped with it.
            QMetaObject::invokeMethod(
                receiver,
                [receiver, result = std::move(result), error]() mutable {
                    if (error) {
                        receiver->deliverError(error);
                    } else {
                        receiver->deliver(std::move(*result));
                    }
                },
                Qt::QueuedConnection);
        };
        m_core->post([core = m_core.get(), id, entry] {
            core->addWatch(id, entry);
            entry->refresh(*core);
        });
        return w;
    }

    // Closes the file after the jobs sent before; later jobs fail.
    QCoro::Task<void> close();
    // Closes the file after the jobs sent before and runs fn with its path on the database
    // thread, while no statement holds the file (to move a damaged file away); the next job
    // opens the path anew. fn's result, or its failure.
    QCoro::Task<QString> withFileClosed(std::function<QString(const QString& path)> fn);

private:
    // Starts resolving the path when the first job is sent.
    void requestPath();

    // Where a job's result waits for its caller; moved out, never copied.
    template <class T>
    using ResultSlot =
        std::shared_ptr<std::optional<std::conditional_t<std::is_void_v<T>, bool, T>>>;

    template <class T>
    static QCoro::Task<T> await(QFuture<void> done, ResultSlot<T> result) {
        co_await done;
        if constexpr (!std::is_void_v<T>) {
            co_return std::move(**result);
        }
    }

    template <class T>
    std::pair<QFuture<void>, ResultSlot<T>> submit(std::function<T(Session&)> fn, TableSet writes,
                                                   bool transaction) {
        auto promise = std::make_shared<QPromise<void>>();
        auto result = std::make_shared<typename ResultSlot<T>::element_type>();
        QFuture<void> future = promise->future();
        promise->start();
        m_core->post(
            [core = m_core.get(), promise, result, fn = std::move(fn), writes, transaction] {
                try {
                    Session& session = core->session();
                    std::optional<Transaction> tx;
                    if (transaction) {
                        tx.emplace(session);
                    }
                    if constexpr (std::is_void_v<T>) {
                        fn(session);
                    } else {
                        result->emplace(fn(session));
                    }
                    if (tx) {
                        tx->commit();
                    }
                    if (!writes.empty()) {
                        core->notify(writes);
                    }
                } catch (...) {
                    promise->setException(std::current_exception());
                }
                promise->finish();
            });
        return {future, result};
    }

    std::shared_ptr<detail::ConnectionCore> m_core;
    PathResolver m_resolvePath;
    bool m_pathRequested = false;
};

} // namespace app
