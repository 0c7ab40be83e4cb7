#include "common/async/completer.h"

#include <deque>

namespace app::detail {

void resumeInOrder(std::vector<std::coroutine_handle<>> handles) {
    thread_local std::deque<std::coroutine_handle<>> queue;
    thread_local bool draining = false;
    queue.insert(queue.end(), handles.begin(), handles.end());
    if (draining) {
        return;
    }
    draining = true;
    struct Done {
        ~Done() { draining = false; }
    } done;
    while (!queue.empty()) {
        const auto handle = queue.front();
        queue.pop_front();
        handle.resume();
    }
}

} // namespace app::detail
