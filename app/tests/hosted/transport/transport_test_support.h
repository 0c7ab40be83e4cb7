#pragma once

// Event-loop helpers shared by the transport's tests.

#include "common/async/completer.h"

#include <QCoroTask>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QTimer>
#include <chrono>
#include <functional>

namespace app::test {

// Runs a task on its own; its outcome lands in the completer.
template <class T>
QCoro::Task<void> runInto(QCoro::Task<T> task, Completer<T> into) {
    try {
        into.complete(co_await task);
    } catch (...) {
        into.completeError(std::current_exception());
    }
}

template <class T>
QCoro::Task<T> awaitCompleter(Completer<T> completer) {
    co_return co_await completer;
}

// Lets the event loop run for a while of real time.
inline void spin(std::chrono::milliseconds duration) {
    QEventLoop loop;
    QTimer::singleShot(duration, &loop, &QEventLoop::quit);
    loop.exec();
}

// Runs the event loop until done() holds or the limit passes; false on the limit.
inline bool spinUntil(const std::function<bool()>& done,
                      std::chrono::milliseconds limit = std::chrono::seconds(15)) {
    QElapsedTimer clock;
    clock.start();
    while (!done()) {
        if (clock.elapsed() > limit.count()) {
            return false;
        }
        spin(std::chrono::milliseconds(5));
    }
    return true;
}

} // namespace app::test
