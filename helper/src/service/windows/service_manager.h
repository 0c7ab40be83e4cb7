#pragma once

#include "service/file_ops.h"

#include <chrono>
#include <cstdint>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>

namespace helper {

// Service states, numbered as the Windows service manager numbers them.
enum class ServiceState : uint32_t {
    Stopped = 1,
    StartPending = 2,
    StopPending = 3,
    Running = 4,
    ContinuePending = 5,
    PausePending = 6,
    Paused = 7,
};

bool isServiceState(uint32_t value);
// "Stopped", "StartPending", …; a value outside 1 to 7 reads as its number.
std::string serviceStateName(uint32_t state);

// The exit code a service reported: a system code, or one of the service's own.
struct ServiceExitCode {
    bool serviceSpecific = false;
    uint32_t code = 0;

    bool operator==(const ServiceExitCode&) const = default;
};

// "Win32(<code>)" or "ServiceSpecific(<code>)".
std::string serviceExitCodeText(const ServiceExitCode& exitCode);

struct ServiceStatus {
    // One of ServiceState, as the manager reported it (it may be out of range).
    uint32_t state = static_cast<uint32_t>(ServiceState::Stopped);
    ServiceExitCode exitCode;
};

// The registration of the helper service: an own process of the system account, started
// automatically with normal error control, running `program` with no arguments.
struct ServiceConfig {
    std::string name;
    std::string displayName;
    std::filesystem::path program;

    bool operator==(const ServiceConfig&) const = default;
};

// An open service; closed when it goes. Every call throws SystemError when the manager fails.
class ServiceHandle {
public:
    virtual ~ServiceHandle() = default;

    virtual ServiceStatus queryStatus() = 0;
    // Asks the service to stop; no status when it was not running.
    virtual std::optional<ServiceStatus> sendStop() = 0;
    // Rewrites the type, start type, error control, program and display name; the account and
    // dependencies stay.
    virtual void changeConfig(const ServiceConfig& config) = 0;
    virtual void setDescription(const std::string& description) = 0;
    // Starts the service with no arguments; false when it was already running.
    virtual bool start() = 0;
    virtual void markForDeletion() = 0;
};

// A connection to the service manager; closed when it goes.
class ServiceManagerSession {
public:
    enum class Lookup { Opened, NotFound, MarkedForDeletion };
    struct OpenResult {
        Lookup lookup = Lookup::NotFound;
        std::unique_ptr<ServiceHandle> handle;
    };

    virtual ~ServiceManagerSession() = default;

    // Opens the service `name`; throws SystemError for failures other than the two lookups.
    virtual OpenResult openService(const std::string& name) = 0;
    virtual std::unique_ptr<ServiceHandle> createService(const ServiceConfig& config) = 0;
};

// The system's known data folder could not be resolved.
struct KnownFolderError {
    uint32_t result = 0;
};

// The facilities of the system that installing and running helper needs: the service manager,
// the data folder, directory protection, the running executable, the port probe and the clock.
class ServiceManager {
public:
    virtual ~ServiceManager() = default;

    // Throws SystemError.
    virtual std::unique_ptr<ServiceManagerSession> connect() = 0;

    // The system-wide data folder; throws KnownFolderError.
    virtual std::filesystem::path programDataDirectory() = 0;
    // Leaves `directory` writable only by the system account and administrators, readable by
    // everyone. Returns the exit code of the tool that does so (0 is success); throws
    // SystemError when the tool cannot be started.
    virtual int protectDirectory(const std::filesystem::path& directory) = 0;
    // The running program's own file, opened, and its path for messages. Whatever happens to
    // the path afterwards (the file replaced, another planted in its place), the descriptor reads
    // the program that is running. Throws SystemError.
    struct OpenExecutable {
        FileDescriptor file;
        std::filesystem::path path;
    };
    virtual OpenExecutable openCurrentExecutable() = 0;

    struct PortInUse {
        int osCode = 0;
    };
    // Opens and closes a listener on 127.0.0.1 at `port`; the system's code when the address is
    // taken. Throws SystemError for other failures.
    virtual std::optional<PortInUse> probePort(uint16_t port) = 0;

    virtual std::chrono::steady_clock::time_point now() = 0;
    virtual void sleepFor(std::chrono::milliseconds duration) = 0;
};

} // namespace helper
