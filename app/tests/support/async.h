#pragma once

#include "common/async/background.h"

#include <QCoreApplication>
#include <QCoroTask>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QString>
#include <QTemporaryDir>
#include <QThreadPool>
#include <QTimer>
#include <algorithm>
#include <chrono>
#include <exception>
#include <functional>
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

// Runs the event loop until the condition holds; false when the limit passed first.
inline bool runUntil(const std::function<bool()>& condition,
                     std::chrono::milliseconds limit = std::chrono::seconds(10)) {
    QElapsedTimer clock;
    clock.start();
    while (!condition()) {
        if (clock.elapsed() > limit.count()) {
            return false;
        }
        QEventLoop loop;
        QTimer::singleShot(10, &loop, &QEventLoop::quit);
        loop.exec();
    }
    return true;
}

// Lets what a case started and left in flight end while the case's objects still live: the
// workers finish their jobs and the continuations they post run, round after round, until none
// is left. Otherwise a member coroutine of an object the case destroyed resumes inside a later
// case, on freed memory.
inline void drainBackgroundWork(std::chrono::milliseconds limit = std::chrono::seconds(10)) {
    QElapsedTimer clock;
    clock.start();
    for (int round = 0; round < 3 || QThreadPool::globalInstance()->activeThreadCount() > 0 ||
                        largeWorkPool().activeThreadCount() > 0;
         ++round) {
        const int left = std::max<int>(0, int(limit.count() - clock.elapsed()));
        QThreadPool::globalInstance()->waitForDone(left);
        largeWorkPool().waitForDone(left);
        QCoreApplication::sendPostedEvents();
        QCoreApplication::processEvents();
        if (clock.elapsed() > limit.count()) {
            return;
        }
    }
}

} // namespace app::test
