#include "common/async/future.h"

namespace app {

namespace {
QCoro::Task<void> reportUnawaitedFailure(QCoro::Task<void> task) {
    std::exception_ptr error;
    try {
        co_await std::move(task);
    } catch (...) {
        error = std::current_exception();
    }
    if (error) {
        // The same route as any error that escapes the event loop: the fatal-error report.
        runTimerCallback([error] { std::rethrow_exception(error); });
    }
}
} // namespace

void runUnawaited(QCoro::Task<void> task) {
    reportUnawaitedFailure(std::move(task));
}

} // namespace app
