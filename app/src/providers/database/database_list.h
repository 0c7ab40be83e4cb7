#pragma once

// What the database-backed lists share: the database they use, the write that puts the list
// back when it fails, and the notifier that follows a watched query.
//
// Every operation changes the list in memory first and then writes. While a list's own writes
// are on their way, the query's answers are not taken: an answer computed before the latest
// write would show an older list for a moment. Once the writes have landed, the query's next
// answer (it always runs again after a write) brings the stored list.

#include "common/async/future.h"
#include "common/async/notifier.h"
#include "database/database.h"
#include "providers/provider.h"

#include <QCoroTask>
#include <functional>
#include <memory>

namespace app {

// The database the lists read and write: the process-wide one unless overridden.
extern const Provider<Database*> databaseProvider;

// Runs write; when it fails, hands previous to rollback and fails with the same error.
template <class L>
QCoro::Task<void> withRollback(std::function<QCoro::Task<void>()> write,
                               std::function<void(L)> rollback, L previous) {
    std::exception_ptr error;
    try {
        co_await write();
    } catch (...) {
        error = std::current_exception();
    }
    if (error) {
        rollback(std::move(previous));
        std::rethrow_exception(error);
    }
}

// Counts a list's writes on their way.
class WriteTracker {
public:
    bool busy() const { return *m_inFlight > 0; }
    // write, counted while it runs.
    std::function<QCoro::Task<void>()> track(std::function<QCoro::Task<void>()> write) const;

private:
    std::shared_ptr<int> m_inFlight = std::make_shared<int>(0);
};

// The writes of a list that is shown before they land: a commit sets the new list, then writes;
// a failed write puts the list from before back (unless the owner is gone) and fails with the
// write's error. set is the owner's way of showing a list.
template <class T>
class OptimisticWrites {
public:
    explicit OptimisticWrites(std::function<void(T)> set)
        : m_set(std::move(set)) {}

    bool busy() const { return m_writes.busy(); }
    // Sets next, then writes without waiting.
    void commit(T snapshot, T next, std::function<QCoro::Task<void>()> write) {
        m_set(std::move(next));
        runUnawaited(awaitedWrite(std::move(snapshot), std::move(write)));
    }
    // The write to await, the list being shown already; a failure puts snapshot back.
    QCoro::Task<void> awaitedWrite(T snapshot, std::function<QCoro::Task<void>()> write) {
        return withRollback<T>(m_writes.track(std::move(write)), rollbackTo(), std::move(snapshot));
    }

private:
    std::function<void(T)> rollbackTo() const {
        return [set = m_set, alive = std::weak_ptr<bool>(m_alive)](T previous) {
            if (!alive.expired()) {
                set(std::move(previous));
            }
        };
    }

    std::function<void(T)> m_set;
    WriteTracker m_writes;
    std::shared_ptr<bool> m_alive = std::make_shared<bool>(true);
};

// A list notifier over a watched query: loading until the first answer, then the stored list;
// watchers hear only of a different list (a change of loading, data or error with the same
// list is silent).
template <class T, class Base>
class WatchedQueryNotifier : public Base {
public:
    using State = AsyncValue<T>;

    // The current data, else the data a loading or error state keeps, else empty.
    T value() const {
        const auto& s = this->state();
        return s.data ? *s.data : T{};
    }
    void setValue(T value) { this->setState(State::withData(std::move(value))); }

    bool updateShouldNotify(const State& previous, const State& next) const override {
        return previous.data != next.data;
    }

protected:
    virtual Query<T> query(Database& db) const = 0;

    Database& db() const { return *m_db; }

    void setUp(Ref& ref) override { m_db = ref.read(databaseProvider); }

    State build(Ref& ref) override {
        m_watch = query(*m_db).watch();
        auto* watch = m_watch.get();
        QObject::connect(watch, &WatchBase::changed, watch, [this, watch] {
            if (!m_writes.busy()) {
                this->setState(State::withData(watch->value()));
            }
        });
        QObject::connect(watch, &WatchBase::failed, watch, [this, watch] {
            State s = this->state();
            s.status = State::Status::error;
            s.error = watch->error();
            this->setState(std::move(s));
        });
        ref.onDispose([this] { m_watch.reset(); });
        State loading;
        if (this->hasState()) {
            loading.data = this->state().data;
        }
        return loading;
    }

    // Sets the new list, then writes without waiting; a failed write puts snapshot back.
    void commit(T snapshot, T next, std::function<QCoro::Task<void>()> write) {
        m_writes.commit(std::move(snapshot), std::move(next), std::move(write));
    }

private:
    Database* m_db = nullptr;
    std::unique_ptr<Watch<T>> m_watch;
    OptimisticWrites<T> m_writes{[this](T value) { setValue(std::move(value)); }};
};

} // namespace app
