#include "common/async/completer.h"

#include <deque>

namespace app::detail {

namespace {

// Trivially destructible, so still readable while the thread's other objects are destroyed.
thread_local bool queueGone = false;
thread_local bool draining = false;

struct ResumeQueue {
    std::deque<std::coroutine_handle<>> handles;
    ~ResumeQueue() { queueGone = true; }
};

} // namespace

void resumeInOrder(std::vector<std::coroutine_handle<>> handles) {
    // A completion made while the thread ends (a process-wide object's destructor at exit) comes
    // after the queue is gone: its waiters resume at once.
    if (queueGone) {
        for (const auto handle : handles) {
            handle.resume();
        }
        return;
    }
    thread_local ResumeQueue queue;
    queue.handles.insert(queue.handles.end(), handles.begin(), handles.end());
    if (draining) {
        return;
    }
    draining = true;
    struct Done {
        ~Done() { draining = false; }
    } done;
    while (!queue.handles.empty()) {
        const auto handle = queue.handles.front();
        queue.handles.pop_front();
        handle.resume();
    }
}

} // namespace app::detail
