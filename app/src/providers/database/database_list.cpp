#include "providers/database/database_list.h"

#include "common/async/timer_source.h"

namespace app {

const Provider<Database*> databaseProvider("databaseProvider", [](Ref&) { return &database(); });

namespace {
QCoro::Task<void> reportFailure(QCoro::Task<void> task) {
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

QCoro::Task<void> counted(std::shared_ptr<int> inFlight, std::function<QCoro::Task<void>()> write) {
    ++*inFlight;
    std::exception_ptr error;
    try {
        co_await write();
    } catch (...) {
        error = std::current_exception();
    }
    --*inFlight;
    if (error) {
        std::rethrow_exception(error);
    }
}
} // namespace

void runUnawaited(QCoro::Task<void> task) {
    reportFailure(std::move(task));
}

std::function<QCoro::Task<void>()>
WriteTracker::track(std::function<QCoro::Task<void>()> write) const {
    return [inFlight = m_inFlight, write = std::move(write)] { return counted(inFlight, write); };
}

} // namespace app
