/*
 * Provides the process-wide database and counts a list's writes while they run, the count behind
 * WriteTracker::busy.
 */
#include "providers/database/database_list.h"

namespace app {

const Provider<Database*> databaseProvider("databaseProvider", [](Ref&) { return &database(); });

namespace {
QCoro::Task<void> counted(std::shared_ptr<int> inFlight, std::function<QCoro::Task<void>()> write) {
    ++*inFlight;
    std::exception_ptr error;
    try {
        co_await write();
    } catch (...) {
        error = std::current_exception();
    }
    // Reached after success and failure alike; a missed decrement would leave the list busy and
    // deaf to its query.
    --*inFlight;
    if (error) {
        std::rethrow_exception(error);
    }
}
} // namespace

std::function<QCoro::Task<void>()>
WriteTracker::track(std::function<QCoro::Task<void>()> write) const {
    return [inFlight = m_inFlight, write = std::move(write)] { return counted(inFlight, write); };
}

} // namespace app
