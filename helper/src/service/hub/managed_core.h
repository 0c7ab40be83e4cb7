#pragma once

#include "service/hub/core_status.h"
#include "service/hub/log_ring.h"
#include "service/windows/child_process.h"

#include <chrono>
#include <filesystem>
#include <memory>
#include <mutex>
#include <string>

namespace helper {

// The one core that the service manages, and the ring of what cores wrote to standard error.
// The slot's lock is taken before the ring's whenever both are held, and never across a wait
// without a bound.
class ManagedCore {
public:
    // A stop asks the core to end, then kills it after `grace`, then waits at most `kill` more
    // before leaving the rest of the wait to a thread of its own.
    struct StopLimits {
        std::chrono::milliseconds grace{2000};
        std::chrono::milliseconds kill{5000};
    };

    explicit ManagedCore(StopLimits limits);
    ManagedCore()
        : ManagedCore(StopLimits{}) {}
    ~ManagedCore();

    // Stops the managed core, then starts `program` with `argv0` and `argument` as the new one,
    // all under one hold of the slot's lock. Returns the empty text, or the failure's text, which
    // also goes to the ring. On success `started` receives the new core's process id.
    std::string replace(const std::filesystem::path& program, const std::string& argv0,
                        const std::string& argument, pid_t* started = nullptr);
    // Stops and releases the managed core, if there is one.
    void stop();

    void pushLog(std::string_view line) { m_logs->push(line); }
    CoreState state();
    // The body of the logs reply.
    std::string logsText();

private:
    void stopLocked();

    StopLimits m_limits;
    std::mutex m_slotMutex;
    std::unique_ptr<ChildProcess> m_process;
    // Shared with reader threads, which nobody waits for.
    std::shared_ptr<LogRing> m_logs = std::make_shared<LogRing>();
};

// Reads a core's standard error into `logs` until the stream ends.
void readCoreOutput(FileDescriptor pipe, const std::shared_ptr<LogRing>& logs);

} // namespace helper
