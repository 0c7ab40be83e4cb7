#pragma once

#include <QCoroTask>
#include <QEventLoop>
#include <QString>
#include <QTemporaryDir>
#include <exception>
#include <optional>

namespace app::test {

// Runs the event loop until the task finishes and returns its result (or rethrows its error).
// QCoro's own waitFor() never returns when the task fails, hence this loop of our own.
template <class T>
T await(QCoro::Task<T>&& task) {
    QEventLoop loop;
    bool done = false;
    std::exception_ptr error;
    std::optional<std::conditional_t<std::is_void_v<T>, bool, T>> result;
    auto runner = [&]() -> QCoro::Task<void> {
        try {
            if constexpr (std::is_void_v<T>) {
                co_await task;
                result = true;
            } else {
                result.emplace(co_await task);
            }
        } catch (...) {
            error = std::current_exception();
        }
        done = true;
        loop.quit();
    };
    auto running = runner();
    if (!done) {
        loop.exec();
    }
    if (error) {
        std::rethrow_exception(error);
    }
    if constexpr (!std::is_void_v<T>) {
        return std::move(*result);
    }
}

// The same for a task the caller keeps.
template <class T>
T await(QCoro::Task<T>& task) {
    return await(std::move(task));
}

} // namespace app::test
