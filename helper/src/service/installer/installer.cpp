/*
 * Installs, repairs and removes the helper as a system service through the ServiceManager
 * interface, which also supplies the clock and the sleeps. An install takes its inputs first,
 * stops the old service, waits for the port, fills the protected directory, then registers and
 * starts the service and checks that it stays up. An uninstall stops the service, marks it for
 * deletion and removes the directory once the name is gone. The waits share one pattern: try,
 * check the deadline, sleep, try again. Errors of the system calls are rethrown as HelperError
 * with the step named.
 */
#include "service/installer/installer.h"

#include "service/error_chain.h"
#include "service/file_ops.h"

#include <sys/stat.h>

#include <cstdio>
#include <system_error>

namespace helper {

namespace {

// Lets a std::filesystem failure serve as the cause in a HelperError, in the same form as the
// other system errors.
SystemError fromErrorCode(const std::error_code& code) {
    return SystemError(code.value(),
                       code.message() + " (os error " + std::to_string(code.value()) + ")");
}

// Whether the file at `path` is the open file `fd`.
bool sameFile(int fd, const std::filesystem::path& path) {
    // Device and inode together identify a file, whatever path leads to it. If either stat fails,
    // for example because no copy exists yet, the answer is false and the caller goes on to copy.
    struct stat open {};
    struct stat named {};
    return ::fstat(fd, &open) == 0 && ::stat(path.c_str(), &named) == 0 &&
           open.st_dev == named.st_dev && open.st_ino == named.st_ino;
}

// A caller secret travels in a request header, so it is visible ASCII without blanks.
bool isTokenText(std::string_view text) {
    if (text.size() < Installer::kMinTokenBytes || text.size() > Installer::kMaxTokenBytes) {
        return false;
    }
    for (char c : text) {
        // Bytes above ASCII fail one of the two tests, whether char is signed or not.
        if (c <= ' ' || c > '~') {
            return false;
        }
    }
    return true;
}

} // namespace

std::string readTokenFile(const std::filesystem::path& path) {
    std::string text;
    try {
        // Room for a line break after the longest secret.
        text = readSmallFile(path, Installer::kMaxTokenBytes + 2);
    } catch (const SystemError& error) {
        throw HelperError::withCause("unable to read the TUN helper token file " + path.string(),
                                     error);
    }
    // Only line breaks at the end are dropped. A trailing blank stays and makes the secret
    // invalid, and a file of nothing but line breaks becomes empty and fails the length check.
    while (!text.empty() && (text.back() == '\n' || text.back() == '\r')) {
        text.pop_back();
    }
    if (!isTokenText(text)) {
        throw HelperError("the TUN helper token file " + path.string() +
                          " does not hold a secret of 16 to 1024 visible ASCII characters");
    }
    return text;
}

std::filesystem::path resolveHelperDirectory(const HelperSettings& settings,
                                             ServiceManager& manager) {
    // An override is returned as it is, without asking the manager for the ProgramData directory.
    if (settings.directoryOverride) {
        return *settings.directoryOverride;
    }
    try {
        return settings.helperDirectory(manager.programDataDirectory());
    } catch (const KnownFolderError& error) {
        char code[16];
        std::snprintf(code, sizeof code, "%x", error.result);
        throw HelperError(
            std::string("unable to resolve the Windows ProgramData directory (HRESULT 0x") + code +
            ")");
    }
}

Installer::Installer(ServiceManager& manager, HelperSettings settings)
    : m_manager(manager)
    , m_settings(std::move(settings)) {}

// Measures on the manager's clock, so start must come from m_manager.now() too. The loops ask this
// only after an attempt, so each wait tries at least once. If the calls took no time, attempts
// would fall at 0, 0.2 and so on up to 30.0 seconds, 151 in all.
bool Installer::pastDeadline(std::chrono::steady_clock::time_point start) {
    return m_manager.now() - start >= kWaitLimit;
}

std::unique_ptr<ServiceManagerSession> Installer::connect() {
    try {
        return m_manager.connect();
    } catch (const SystemError& error) {
        throw HelperError::serviceCall("unable to open the Windows service manager", error);
    }
}

// Returns null when no such service exists, which callers treat as a normal case. A service marked
// for deletion is neither usable nor gone: Windows keeps its name until the last handle to it
// closes, so this waits for one of the other two answers.
Installer::Handle Installer::openExistingService(ServiceManagerSession& session) {
    const auto start = m_manager.now();
    for (;;) {
        ServiceManagerSession::OpenResult result;
        try {
            result = session.openService(m_settings.serviceName);
        } catch (const SystemError& error) {
            throw HelperError::serviceCall("unable to open the TUN helper service", error);
        }
        switch (result.lookup) {
        case ServiceManagerSession::Lookup::Opened:
            return std::move(result.handle);
        case ServiceManagerSession::Lookup::NotFound:
            return nullptr;
        case ServiceManagerSession::Lookup::MarkedForDeletion:
            break;
        }
        if (pastDeadline(start)) {
            throw HelperError("TUN helper service is marked for deletion; close Services and "
                              "retry after restarting Windows");
        }
        m_manager.sleepFor(kPollInterval);
    }
}

// Returns only once the service reports Stopped, at once if it already does. The stop request goes
// out at most once; a service that is already stopping is just polled. The time limit covers the
// whole wait, including any time the service first spends starting.
void Installer::stopServiceAndWait(ServiceHandle& service) {
    const auto start = m_manager.now();
    bool stopSent = false;
    for (;;) {
        ServiceStatus status;
        try {
            status = service.queryStatus();
        } catch (const SystemError& error) {
            throw HelperError::serviceCall("unable to query the TUN helper service while stopping",
                                           error);
        }
        const auto state = static_cast<ServiceState>(status.state);
        if (state == ServiceState::Stopped) {
            return;
        }
        // A service that is still starting is stopped once it reports running.
        if (!stopSent && (state == ServiceState::Running || state == ServiceState::Paused)) {
            std::optional<ServiceStatus> answer;
            try {
                answer = service.sendStop();
            } catch (const SystemError& error) {
                throw HelperError::serviceCall("unable to stop the TUN helper service", error);
            }
            stopSent = true;
            // A returned status is checked only for being a known state. Whether the service has
            // really stopped is decided by the next query.
            if (answer && !isServiceState(answer->state)) {
                throw HelperError("unable to stop the TUN helper service",
                                  {"invalid service status value"});
            }
        }
        if (pastDeadline(start)) {
            throw HelperError("timed out waiting for the TUN helper service to stop (state: " +
                              serviceStateName(status.state) + ")");
        }
        m_manager.sleepFor(kPollInterval);
    }
}

// Call this only after start(): a service not yet started reports Stopped, which is taken here as
// a failed start and ends the wait at once with the exit code.
void Installer::waitForRunning(ServiceHandle& service) {
    const auto start = m_manager.now();
    for (;;) {
        ServiceStatus status;
        try {
            status = service.queryStatus();
        } catch (const SystemError& error) {
            throw HelperError::serviceCall("unable to query the TUN helper service status", error);
        }
        const auto state = static_cast<ServiceState>(status.state);
        if (state == ServiceState::Running) {
            return;
        }
        if (state == ServiceState::Stopped) {
            throw HelperError(
                "TUN helper failed to start (exit: " + serviceExitCodeText(status.exitCode) + ")");
        }
        if (pastDeadline(start)) {
            throw HelperError("timed out waiting for the TUN helper service state Running "
                              "(current: " +
                              serviceStateName(status.state) + ")");
        }
        m_manager.sleepFor(kPollInterval);
    }
}

// An occupied port is polled, not refused at once, since it may be released late. A failing probe
// is different from an occupied port and ends the wait immediately.
void Installer::probeHelperPort(uint16_t port) {
    const auto start = m_manager.now();
    for (;;) {
        std::optional<ServiceManager::PortInUse> inUse;
        try {
            inUse = m_manager.probePort(port);
        } catch (const SystemError& error) {
            throw HelperError::withCause("unable to probe TUN helper port " + std::to_string(port),
                                         error);
        }
        if (!inUse) {
            return;
        }
        if (pastDeadline(start)) {
            throw HelperError("TUN helper port " + std::to_string(port) +
                              " is already in use (os error " + std::to_string(inUse->osCode) +
                              ")");
        }
        m_manager.sleepFor(kPollInterval);
    }
}

void Installer::protectHelperDirectory(const std::filesystem::path& directory) {
    int exitCode = 0;
    try {
        exitCode = m_manager.protectDirectory(directory);
    } catch (const SystemError& error) {
        throw HelperError::withCause("unable to start icacls for the TUN helper directory", error);
    }
    // The tool can start and still fail, so its exit code is checked as well as the exception.
    if (exitCode != 0) {
        throw HelperError("icacls failed while protecting the TUN helper directory");
    }
}

// Clears out helper executables other than kept, as far as possible: a directory that cannot be
// read or a file that cannot be removed is passed over without an error, so a finished install
// does not fail here.
void Installer::removeStaleCopies(const std::filesystem::path& kept) {
    std::error_code error;
    std::filesystem::directory_iterator it(kept.parent_path(), error);
    const std::filesystem::directory_iterator end;
    while (!error && it != end) {
        const std::filesystem::path path = it->path();
        const std::string name = path.filename().string();
        // The length test keeps prefix and suffix from matching the same characters in a short
        // name.
        const bool isCopy = name.size() >= kCopyPrefix.size() + kExecutableSuffix.size() &&
                            name.starts_with(kCopyPrefix) && name.ends_with(kExecutableSuffix);
        // Entries are named by the parent path plus their file name, the way kept itself is built,
        // so the two compare equal for the current copy.
        if (path != kept && isCopy) {
            std::error_code ignored;
            std::filesystem::remove(path, ignored);
        }
        it.increment(error);
    }
}

void Installer::removeHelperDirectory() {
    try {
        std::error_code ignored;
        std::filesystem::remove_all(resolveHelperDirectory(m_settings, m_manager), ignored);
    } catch (const HelperError&) {
        // Nothing to remove when the directory cannot even be named.
    }
}

void Installer::install(const std::optional<std::filesystem::path>& tokenFile) {
    // A bad token file ends the install before anything is touched.
    std::optional<std::string> token;
    if (tokenFile) {
        token = readTokenFile(*tokenFile);
    }

    // The program that the administrator allowed to run is the one copied, opened before any
    // wait: its folder may be the user's, who could put another file at its path meanwhile.
    ServiceManager::OpenExecutable executable;
    try {
        executable = m_manager.openCurrentExecutable();
    } catch (const SystemError& error) {
        throw HelperError::withCause("unable to resolve the helper executable", error);
    }

    // The session is declared before the service handle, so on every way out the handle is closed
    // first.
    const auto session = connect();
    Handle service = openExistingService(*session);
    if (service) {
        // The old service must be down before the port probe and the file copy; a helper still
        // listening on the port would make the probe wait and then fail.
        stopServiceAndWait(*service);
    }

    uint16_t port = 0;
    try {
        port = parsePort(m_settings.portText);
    } catch (const std::invalid_argument& error) {
        throw HelperError("WINDOWS_HELPER_PORT was not a valid TCP port", {error.what()});
    }
    probeHelperPort(port);

    const std::filesystem::path directory = resolveHelperDirectory(m_settings, m_manager);
    std::error_code created;
    // An existing directory is no error, so a repair passes through here as well.
    std::filesystem::create_directories(directory, created);
    if (created) {
        throw HelperError::withCause("unable to create the protected helper directory " +
                                         directory.string(),
                                     fromErrorCode(created));
    }
    // Access is restricted before the token and the executable are written, so neither is placed
    // in the directory ahead of that step.
    protectHelperDirectory(directory);

    // Without a token file a secret stored by an earlier install is left as it is.
    if (token) {
        const std::filesystem::path tokenPath = directory / kHubTokenFileName;
        try {
            // Readable by the service account alone.
            replaceFile(tokenPath, *token, 0600);
        } catch (const SystemError& error) {
            throw HelperError::withCause(
                "unable to store the TUN helper token in " + tokenPath.string(), error);
        }
    }

    const std::filesystem::path copy = directory / m_settings.copyFileName();
    // The installed copy repairing its own installation keeps its file.
    if (!sameFile(executable.file.get(), copy)) {
        try {
            // The bytes come from the file opened at the start; the path is used only in the error
            // text.
            replaceFileWithCopy(executable.file.get(), copy, 0755);
        } catch (const SystemError& error) {
            throw HelperError::withCause("unable to copy the TUN helper from " +
                                             executable.path.string() + " to " + copy.string(),
                                         error);
        }
    }

    const ServiceConfig config{m_settings.serviceName, m_settings.displayName(), copy};
    // A repair reuses the registered service and points it at the new copy; a first install
    // creates it. After this branch service is set on both ways.
    if (service) {
        try {
            service->changeConfig(config);
        } catch (const SystemError& error) {
            throw HelperError::serviceCall("unable to update the TUN helper service configuration",
                                           error);
        }
    } else {
        try {
            service = session->createService(config);
        } catch (const SystemError& error) {
            throw HelperError::serviceCall("unable to create the TUN helper service", error);
        }
    }
    try {
        // The description is not part of ServiceConfig as filled here, so it is set separately for
        // new and repaired services alike.
        service->setDescription(m_settings.description());
    } catch (const SystemError& error) {
        throw HelperError::serviceCall("unable to set the TUN helper service description", error);
    }
    try {
        service->start();
    } catch (const SystemError& error) {
        throw HelperError::serviceCall("unable to start the TUN helper service", error);
    }
    waitForRunning(*service);

    // A service can report Running and exit right afterwards. The second query after half a second
    // catches that, and a state other than Running, even Paused, fails the install.
    m_manager.sleepFor(kSettleTime);
    ServiceStatus settled;
    try {
        settled = service->queryStatus();
    } catch (const SystemError& error) {
        throw HelperError::serviceCall("unable to verify the TUN helper service after startup",
                                       error);
    }
    if (settled.state != static_cast<uint32_t>(ServiceState::Running)) {
        throw HelperError("TUN helper stopped immediately after startup (state: " +
                          serviceStateName(settled.state) +
                          ", exit: " + serviceExitCodeText(settled.exitCode) + ")");
    }
    // Old copies go last, so an install that failed earlier leaves them in place.
    removeStaleCopies(copy);
}

void Installer::uninstall() {
    const auto session = connect();
    Handle service = openExistingService(*session);
    if (!service) {
        // Files left by an incomplete install or removal are cleared even when no service is
        // registered.
        removeHelperDirectory();
        return;
    }
    stopServiceAndWait(*service);
    try {
        service->markForDeletion();
    } catch (const SystemError& error) {
        throw HelperError::serviceCall("unable to mark the TUN helper service for deletion", error);
    }
    // Our own open handle would keep the marked service in existence, so it must be closed before
    // the wait for its name to vanish.
    service.reset();

    const auto start = m_manager.now();
    for (;;) {
        ServiceManagerSession::OpenResult result;
        try {
            result = session->openService(m_settings.serviceName);
        } catch (const SystemError& error) {
            throw HelperError::serviceCall("unable to verify TUN helper service deletion", error);
        }
        // The directory is removed only after the service is gone. If the wait times out, the
        // files stay and a later uninstall can finish the job.
        if (result.lookup == ServiceManagerSession::Lookup::NotFound) {
            removeHelperDirectory();
            return;
        }
        // Closed before the sleep, because a handle opened by this very check would hold the
        // service in place while waiting.
        result.handle.reset();
        if (pastDeadline(start)) {
            throw HelperError("TUN helper service is still marked for deletion; close Services "
                              "and retry after restarting Windows");
        }
        m_manager.sleepFor(kPollInterval);
    }
}

} // namespace helper
