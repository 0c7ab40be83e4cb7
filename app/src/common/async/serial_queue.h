#pragma once

#include <QFuture>
#include <QPromise>
#include <condition_variable>
#include <deque>
#include <functional>
#include <memory>
#include <mutex>
#include <thread>

namespace app {

// One background thread that runs posted steps one at a time, in the order they were posted.
// Steps must not throw (an escaping error is dropped so that later steps still run). After
// shutdown (or destruction) every step still queued has run, and later posts run at once on the
// caller's thread.
class SerialQueue {
public:
    // onIdle runs on the queue's thread whenever it has run out of steps.
    explicit SerialQueue(std::function<void()> onIdle = {});
    ~SerialQueue();
    SerialQueue(const SerialQueue&) = delete;
    SerialQueue& operator=(const SerialQueue&) = delete;

    void post(std::function<void()> step);

    // Posts a step whose result (or error) arrives through the future.
    template <class F>
    auto run(F step) -> QFuture<decltype(step())> {
        using T = decltype(step());
        auto promise = std::make_shared<QPromise<T>>();
        QFuture<T> future = promise->future();
        promise->start();
        post([promise, step = std::move(step)]() mutable {
            try {
                if constexpr (std::is_void_v<T>) {
                    step();
                } else {
                    promise->addResult(step());
                }
            } catch (...) {
                promise->setException(std::current_exception());
            }
            promise->finish();
        });
        return future;
    }

    void shutdown();

private:
    void loop();
    static void runStep(const std::function<void()>& step);

    std::function<void()> m_onIdle;
    std::mutex m_mutex;
    std::condition_variable m_wake;
    std::deque<std::function<void()>> m_steps;
    bool m_stopping = false;
    bool m_stopped = false;
    std::mutex m_inlineMutex;
    std::thread m_thread;
};

} // namespace app
