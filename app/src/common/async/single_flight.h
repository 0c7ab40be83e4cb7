#pragma once

#include "common/async/completer.h"

#include <QCoroTask>
#include <functional>
#include <memory>
#include <optional>
#include <type_traits>

namespace app {

// One shared in-flight operation: while it runs, every further caller waits for the same
// outcome (value or error) instead of starting another; once it has finished the next call
// starts afresh.
template <class T>
class SingleFlight {
    using Slot = std::optional<Completer<T>>;

public:
    QCoro::Task<T> run(std::function<QCoro::Task<T>()> operation) {
        Completer<T> outcome;
        if (*m_slot) {
            outcome = **m_slot;
        } else {
            *m_slot = outcome;
            start(m_slot, std::move(operation), outcome);
        }
        co_return co_await outcome;
    }

    bool isRunning() const { return m_slot->has_value(); }

private:
    // The slot is shared so that the operation may outlive this object.
    static QCoro::Task<void> start(std::shared_ptr<Slot> slot,
                                   std::function<QCoro::Task<T>()> operation,
                                   Completer<T> outcome) {
        try {
            if constexpr (std::is_void_v<T>) {
                co_await operation();
                slot->reset();
                outcome.complete();
            } else {
                T value = co_await operation();
                slot->reset();
                outcome.complete(std::move(value));
            }
        } catch (...) {
            slot->reset();
            outcome.completeError(std::current_exception());
        }
    }

    std::shared_ptr<Slot> m_slot = std::make_shared<Slot>();
};

} // namespace app
