#pragma once

#include "service/error_chain.h"
#include "service/windows/service_manager.h"

#include <functional>
#include <map>
#include <optional>
#include <string>
#include <vector>

namespace helper::test {

// A service manager in memory, with a clock that moves only when the code under test sleeps.
// The helper service's behaviour (how long it takes to start or stop, whether it stays marked
// for deletion, …) is set up front; every call is recorded.
class FakeServiceManager : public ServiceManager {
public:
    enum class Op {
        Connect,
        Open,
        Query,
        Stop,
        ChangeConfig,
        Create,
        Describe,
        Start,
        Delete,
        Probe
    };

    struct Service {
        bool exists = false;
        bool markedForDeletion = false;
        ServiceConfig config;
        std::string description;
        uint32_t state = static_cast<uint32_t>(ServiceState::Stopped);
        ServiceExitCode exitCode;
    };

    // How the service reacts to start and stop.
    struct Behaviour {
        std::chrono::milliseconds startTime{400};
        std::chrono::milliseconds stopTime{400};
        // Ends its start by stopping with this code instead of running.
        std::optional<ServiceExitCode> startFailure;
        // Stops by itself this long after it reported running.
        std::optional<std::chrono::milliseconds> stopsAfterRunning;
        bool neverRuns = false;
        bool neverStops = false;
        // How long a deletion stays pending; none: as long as the test runs.
        std::optional<std::chrono::milliseconds> deletionTime{std::chrono::milliseconds(600)};
        // The state that the stop request answers with.
        std::optional<uint32_t> stopAnswerState;
    };

    FakeServiceManager();

    Service service;
    Behaviour behaviour;
    std::filesystem::path dataRoot;
    std::filesystem::path executable;
    std::optional<uint32_t> knownFolderFailure;
    int protectExitCode = 0;
    // The helper port counts as taken until this much time has passed.
    std::chrono::milliseconds portBusyFor{0};

    // Every call of `op` after the first `skip` ones fails with `error`.
    void failOn(Op op, SystemError error, int skip = 0);
    // Puts the service into `state` from now on, as if it had got there by itself.
    void setState(ServiceState state);
    // Marks the existing service for deletion, gone after `after` (never when none).
    void markForDeletion(std::optional<std::chrono::milliseconds> after);

    // Calls made so far, e.g. "open", "stop", "create", in order.
    std::vector<std::string> calls;
    std::vector<std::filesystem::path> protectedDirectories;
    int openHandles = 0;
    int openSessions = 0;
    std::chrono::milliseconds elapsed() const;

    std::unique_ptr<ServiceManagerSession> connect() override;
    std::filesystem::path programDataDirectory() override;
    int protectDirectory(const std::filesystem::path& directory) override;
    // Opens `executable` as it is now, as starting a program would.
    OpenExecutable openCurrentExecutable() override;
    std::optional<PortInUse> probePort(uint16_t port) override;
    std::chrono::steady_clock::time_point now() override { return m_now; }
    void sleepFor(std::chrono::milliseconds duration) override;

    // Runs `op` through the failure table and records it.
    void enter(Op op, const std::string& name);
    void schedule(std::chrono::milliseconds after, std::function<void()> change);

private:
    struct Failure {
        SystemError error;
        int skip;
        int seen = 0;
    };
    struct Pending {
        std::chrono::steady_clock::time_point at;
        std::function<void()> change;
    };

    std::map<Op, Failure> m_failures;
    std::vector<Pending> m_pending;
    std::chrono::steady_clock::time_point m_start;
    std::chrono::steady_clock::time_point m_now;
};

} // namespace helper::test
