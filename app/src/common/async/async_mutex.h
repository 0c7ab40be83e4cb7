#pragma once

#include "common/async/completer.h"

#include <QCoroTask>
#include <type_traits>
#include <utility>

namespace app {

// A first-in-first-out lock for asynchronous actions on one event loop. Callers are served in
// the order in which they called synchronized(); a failing action releases the lock like any
// other. Not re-entrant: an action must not await synchronized() on its own mutex.
class AsyncMutex {
public:
    // Runs action (a callable returning QCoro::Task<T>) once every earlier action has finished,
    // and gives its result or rethrows its error.
    template <class Action>
    auto synchronized(Action action) -> std::invoke_result_t<Action> {
        // The queue position is taken here, before anything is awaited.
        Completer<> previous = std::exchange(m_tail, Completer<>());
        return run(std::move(previous), m_tail, std::move(action));
    }

    // True while an action runs or waits.
    bool isLocked() const { return !m_tail.isCompleted(); }

private:
    template <class Action>
    static auto run(Completer<> previous, Completer<> mine, Action action)
        -> std::invoke_result_t<Action> {
        co_await previous;
        try {
            if constexpr (std::is_void_v<typename std::invoke_result_t<Action>::value_type>) {
                co_await action();
                mine.complete();
                co_return;
            } else {
                auto result = co_await action();
                mine.complete();
                co_return result;
            }
        } catch (...) {
            mine.complete();
            throw;
        }
    }

    Completer<> m_tail = completed();

    static Completer<> completed() {
        Completer<> done;
        done.complete();
        return done;
    }
};

} // namespace app
