/*
 * Steps pass from post() through a mutex-guarded deque to loop(), which runs them one by one with
 * the mutex released, so a step may itself post. shutdown() lets the loop drain the deque and
 * joins it; from then on post() runs steps itself under a second mutex.
 */
#include "common/async/serial_queue.h"

namespace app {

SerialQueue::SerialQueue(std::function<void()> onIdle)
    : m_onIdle(std::move(onIdle))
    , m_thread([this] { loop(); }) {}

SerialQueue::~SerialQueue() {
    shutdown();
}

void SerialQueue::post(std::function<void()> step) {
    {
        std::lock_guard lock(m_mutex);
        // Tests m_stopped, not m_stopping: while the loop is still draining, a new step joins the
        // queue and keeps its place in the order.
        if (!m_stopped) {
            m_steps.push_back(std::move(step));
            m_wake.notify_one();
            return;
        }
    }
    // Stopped: run here, still one step at a time.
    std::lock_guard inlineLock(m_inlineMutex);
    runStep(step);
    runStep(m_onIdle);
}

void SerialQueue::runStep(const std::function<void()>& step) {
    if (!step) {
        return;
    }
    try {
        step();
    } catch (...) {
    }
}

void SerialQueue::shutdown() {
    {
        std::lock_guard lock(m_mutex);
        if (m_stopping) {
            return;
        }
        m_stopping = true;
        m_wake.notify_one();
    }
    if (m_thread.joinable()) {
        m_thread.join();
    }
}

void SerialQueue::loop() {
    std::unique_lock lock(m_mutex);
    for (;;) {
        if (m_steps.empty()) {
            if (m_stopping) {
                // Set under the lock that saw the deque empty, so no step can be queued once the
                // loop has left.
                m_stopped = true;
                return;
            }
            m_wake.wait(lock, [this] { return m_stopping || !m_steps.empty(); });
            continue;
        }
        std::function<void()> step = std::move(m_steps.front());
        m_steps.pop_front();
        lock.unlock();
        runStep(step);
        lock.lock();
        if (m_steps.empty()) {
            lock.unlock();
            runStep(m_onIdle);
            lock.lock();
        }
    }
}

} // namespace app
