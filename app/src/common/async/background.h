#pragma once

#include <QCoroFuture>
#include <QCoroTask>
#include <QThreadPool>
#include <QtConcurrent/QtConcurrentRun>
#include <exception>
#include <optional>
#include <type_traits>
#include <utility>

namespace app {

// The workers for jobs that build and drop large structures: a large core reply read into
// records and the groups made of it. Their threads end shortly after their last job, and the
// memory their heaps kept for them goes back to the system with them, sooner than with a thread
// of the global pool. Jobs in a row share a thread.
QThreadPool& largeWorkPool();
// The process's worker pools as the client runs them; called once at its start.
void configureWorkerPools();

namespace detail {
template <class R>
struct BackgroundOutcome {
    std::optional<R> value;
    std::exception_ptr error;
};
template <>
struct BackgroundOutcome<void> {
    std::exception_ptr error;
};

template <class R>
QCoro::Task<R> awaitBackground(QFuture<BackgroundOutcome<R>> future) {
    // Taken out of the finished future, not copied.
    co_await QFuture<void>(future);
    BackgroundOutcome<R> outcome = future.takeResult();
    if (outcome.error) {
        std::rethrow_exception(outcome.error);
    }
    if constexpr (!std::is_void_v<R>) {
        co_return std::move(*outcome.value);
    }
}
} // namespace detail

// Runs a blocking function (file IO that syncs to disk, large encryption) on a worker of the
// global thread pool at once and resumes the awaiting caller on its own thread with the result;
// an exception of the function reaches the caller unchanged. The function takes what it needs by
// value (or by reference to a coroutine frame that awaits it).
//
// GCC 12 destroys a closure with by-value captures twice when the lambda is written inside a
// co_await expression, so name such a lambda first:
//     auto job = [path, bytes] { ... };
//     co_await runInBackground(std::move(job));
//
// Jobs of the large kind name largeWorkPool() as their pool.
template <class F>
auto runInBackground(F fn, QThreadPool* pool = QThreadPool::globalInstance())
    -> QCoro::Task<std::invoke_result_t<F&>> {
    using R = std::invoke_result_t<F&>;
    using Outcome = detail::BackgroundOutcome<R>;
    auto future = QtConcurrent::run(pool, [fn = std::move(fn)]() mutable -> Outcome {
        try {
            if constexpr (std::is_void_v<R>) {
                fn();
                return Outcome{nullptr};
            } else {
                return Outcome{fn(), nullptr};
            }
        } catch (...) {
            if constexpr (std::is_void_v<R>) {
                return Outcome{std::current_exception()};
            } else {
                return Outcome{std::nullopt, std::current_exception()};
            }
        }
    });
    return detail::awaitBackground<R>(std::move(future));
}

} // namespace app
