#pragma once

#include "common/base/errors.h"

#include <coroutine>
#include <exception>
#include <memory>
#include <optional>
#include <type_traits>
#include <variant>
#include <vector>

namespace app {

namespace detail {
// Resumes the handles in order. A completion made by a resumed coroutine queues its own waiters
// behind them instead of resuming them inside the current one, so that a chain of waiters (a
// long AsyncMutex queue) runs in a loop at constant stack depth.
void resumeInOrder(std::vector<std::coroutine_handle<>> handles);
} // namespace detail

// A one-shot result that coroutines await: complete() or completeError() once, and every
// awaiter, past and future, gets that outcome. Copies share one outcome. Waiting coroutines
// resume inside the call that completes, one after another (see resumeInOrder). A completer that is
// never completed keeps its waiters suspended for ever, so an owner that may give up calls
// safeCompleter().
template <class T = void>
class Completer {
    using Value = std::conditional_t<std::is_void_v<T>, std::monostate, T>;

    struct State {
        std::optional<std::variant<Value, std::exception_ptr>> outcome;
        std::vector<std::coroutine_handle<>> waiters;
    };

public:
    Completer()
        : m_state(std::make_shared<State>()) {}

    bool isCompleted() const { return m_state->outcome.has_value(); }

    template <class U = T>
    requires(!std::is_void_v<U>) void complete(U value) { settle(Value(std::move(value))); }

    void complete() requires std::is_void_v<T> { settle(Value()); }

    void completeError(std::exception_ptr error) { settle(std::move(error)); }

    // Completes with no value (void, or a default T such as an empty optional) unless already
    // completed; harmless on a completed one.
    void safeCompleter() {
        if (!isCompleted()) {
            settle(Value());
        }
    }

    auto operator co_await() const noexcept {
        struct Awaiter {
            std::shared_ptr<State> state;
            bool await_ready() const noexcept { return state->outcome.has_value(); }
            void await_suspend(std::coroutine_handle<> handle) { state->waiters.push_back(handle); }
            T await_resume() const {
                const auto& outcome = *state->outcome;
                if (const auto* error = std::get_if<std::exception_ptr>(&outcome)) {
                    std::rethrow_exception(*error);
                }
                if constexpr (!std::is_void_v<T>) {
                    return std::get<Value>(outcome);
                }
            }
        };
        return Awaiter{m_state};
    }

private:
    void settle(std::variant<Value, std::exception_ptr> outcome) {
        if (isCompleted()) {
            throw StateError("Future already completed");
        }
        m_state->outcome = std::move(outcome);
        // Each waiter's awaiter holds the state, so it outlives the resumptions.
        auto waiters = std::move(m_state->waiters);
        m_state->waiters.clear();
        detail::resumeInOrder(std::move(waiters));
    }

    std::shared_ptr<State> m_state;
};

} // namespace app
