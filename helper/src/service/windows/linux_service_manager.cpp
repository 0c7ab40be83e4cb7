/*
 * Manages a systemd service by writing its unit file and running systemctl, and provides the port,
 * directory and executable checks of the Linux platform. connect() confirms that systemd can be
 * used and yields a session, which opens or creates handles by name. A handle keeps only that
 * name, so each query asks systemd afresh through parseSystemdStatus. After a unit file changes,
 * daemon-reload has to follow, since systemd works from its loaded copy.
 */
#include "service/windows/linux_service_manager.h"

#include "service/error_chain.h"
#include "service/file_ops.h"

#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <map>
#include <spawn.h>
#include <thread>

extern char** environ;

namespace helper {

namespace {

const std::filesystem::path kUnitFolder = "/etc/systemd/system";

std::filesystem::path unitPath(const std::string& name) {
    return kUnitFolder / (name + ".service");
}

// Runs systemctl with `arguments`; its standard output is returned, its standard error is
// helper's own. Throws SystemError when it cannot run or fails.
std::string systemctl(const std::vector<std::string>& arguments) {
    int ends[2];
    // Close-on-exec keeps both original ends out of systemctl; the duplicate on its standard
    // output lacks the flag and stays open.
    if (::pipe2(ends, O_CLOEXEC) != 0) {
        throw SystemError::last();
    }
    FileDescriptor readEnd(ends[0]);
    FileDescriptor writeEnd(ends[1]);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, writeEnd.get(), STDOUT_FILENO);
    std::vector<std::string> words{"systemctl"};
    words.insert(words.end(), arguments.begin(), arguments.end());
    std::vector<char*> argv;
    for (std::string& word : words) {
        // These pointers refer into words, which must not be changed or resized until the process
        // is started.
        argv.push_back(word.data());
    }
    argv.push_back(nullptr);
    pid_t pid = 0;
    const int failed = posix_spawnp(&pid, "systemctl", &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    if (failed != 0) {
        throw SystemError::fromCode(failed);
    }
    // While this process holds a write end the pipe never reports its end, and the read loop below
    // would not finish.
    writeEnd.reset();
    std::string output;
    char buffer[4096];
    // Output is drained before waiting: a child blocked on a full pipe could not exit, and both
    // sides would wait forever.
    for (ssize_t n; (n = readSome(readEnd.get(), buffer, sizeof buffer)) > 0;) {
        output.append(buffer, static_cast<size_t>(n));
    }
    int status = 0;
    while (::waitpid(pid, &status, 0) < 0 && errno == EINTR) {
    }
    // An end by signal has no exit status and is reported as -1.
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) {
        throw SystemError(EIO, "systemctl " + arguments.front() + " failed with status " +
                                   std::to_string(WIFEXITED(status) ? WEXITSTATUS(status) : -1));
    }
    return output;
}

// A value of a unit file's ExecStart: quoted, with systemd's escapes.
std::string quoteForUnit(const std::string& text) {
    std::string quoted = "\"";
    for (char c : text) {
        if (c == '\\' || c == '"') {
            quoted += '\\';
        }
        // systemd expands % specifiers, so a literal one is doubled: /opt/a%b is written as
        // "/opt/a%%b".
        if (c == '%') {
            quoted += '%';
        }
        quoted += c;
    }
    return quoted + "\"";
}

// A line break inside a value would end it and start a new line of the unit, so "a\nb" becomes "a
// b".
std::string oneLine(std::string text) {
    for (char& c : text) {
        if (c == '\n' || c == '\r') {
            c = ' ';
        }
    }
    return text;
}

class SystemdService : public ServiceHandle {
public:
    explicit SystemdService(std::string name)
        : m_name(std::move(name)) {}

    ServiceStatus queryStatus() override {
        return parseSystemdStatus(
            systemctl({"show", unit(), "--property=ActiveState", "--property=ExecMainCode",
                       "--property=ExecMainStatus"}));
    }
    std::optional<ServiceStatus> sendStop() override {
        // Stopped also covers a failed unit, for which no stop is requested.
        if (queryStatus().state == static_cast<uint32_t>(ServiceState::Stopped)) {
            return std::nullopt;
        }
        // --no-block returns once the job is queued, so the status that follows may still be
        // running or stopping and the caller has to keep asking.
        systemctl({"stop", "--no-block", unit()});
        return queryStatus();
    }
    // This writes the whole unit again with the display name as its description, so setDescription
    // must be called afterwards to keep another text.
    void changeConfig(const ServiceConfig& config) override { writeUnit(config); }
    void setDescription(const std::string& description) override {
        const std::string text = readSmallFile(unitPath(m_name), 64 * 1024);
        replaceFile(unitPath(m_name), withUnitDescription(text, description), 0644);
        systemctl({"daemon-reload"});
    }
    bool start() override {
        // Only a running service yields false; one that is still activating gets another start
        // request and yields true.
        if (queryStatus().state == static_cast<uint32_t>(ServiceState::Running)) {
            return false;
        }
        systemctl({"start", "--no-block", unit()});
        return true;
    }
    void markForDeletion() override {
        // Disabling comes first, while the unit file with its [Install] section is still there.
        // The process itself is not stopped here.
        systemctl({"disable", unit()});
        if (::unlink(unitPath(m_name).c_str()) != 0 && errno != ENOENT) {
            throw SystemError::last();
        }
        systemctl({"daemon-reload"});
    }

    void writeUnit(const ServiceConfig& config) {
        replaceFile(unitPath(m_name), systemdUnitText(config, config.displayName), 0644);
        systemctl({"daemon-reload"});
        // Enabling creates the link that WantedBy asks for, which makes the service start at boot.
        systemctl({"enable", unit()});
    }

private:
    std::string unit() const { return m_name + ".service"; }

    std::string m_name;
};

class SystemdSession : public ServiceManagerSession {
public:
    OpenResult openService(const std::string& name) override {
        struct stat info {};
        // lstat looks at the entry itself, so a unit that is a dangling link still counts as
        // present. MarkedForDeletion is never reported here.
        if (::lstat(unitPath(name).c_str(), &info) != 0) {
            if (errno == ENOENT) {
                return {Lookup::NotFound, nullptr};
            }
            throw SystemError::last();
        }
        return {Lookup::Opened, std::make_unique<SystemdService>(name)};
    }
    std::unique_ptr<ServiceHandle> createService(const ServiceConfig& config) override {
        auto service = std::make_unique<SystemdService>(config.name);
        service->writeUnit(config);
        return service;
    }
};

} // namespace

// Both texts are reduced to one line because each fills a single line of the unit. Type=notify
// keeps the unit activating, seen here as StartPending, until runService reports READY=1.
std::string systemdUnitText(const ServiceConfig& config, const std::string& description) {
    return "# " + oneLine(config.displayName) +
           "\n"
           "[Unit]\n"
           "Description=" +
           oneLine(description) +
           "\n"
           "\n"
           "[Service]\n"
           "Type=notify\n"
           "ExecStart=" +
           quoteForUnit(config.program.string()) +
           "\n"
           "KillMode=mixed\n"
           "Restart=no\n"
           "\n"
           "[Install]\n"
           "WantedBy=multi-user.target\n";
}

std::string withUnitDescription(std::string_view unitText, const std::string& description) {
    std::string out;
    size_t start = 0;
    while (start < unitText.size()) {
        size_t end = unitText.find('\n', start);
        // The end lies past the line break so that copied lines keep theirs; a last line without
        // one runs to the end of the text.
        end = end == std::string_view::npos ? unitText.size() : end + 1;
        const std::string_view line = unitText.substr(start, end - start);
        // Every line that begins this way is replaced; when there is none, no description is
        // added.
        if (line.starts_with("Description=")) {
            out += "Description=" + oneLine(description) + "\n";
        } else {
            out += line;
        }
        start = end;
    }
    return out;
}

ServiceStatus parseSystemdStatus(std::string_view output) {
    std::map<std::string, std::string, std::less<>> values;
    size_t start = 0;
    while (start < output.size()) {
        size_t end = output.find('\n', start);
        if (end == std::string_view::npos) {
            end = output.size();
        }
        const std::string_view line = output.substr(start, end - start);
        // The split is at the first equals sign, so a value may contain more of them. Lines
        // without one are skipped.
        if (const size_t equals = line.find('='); equals != std::string_view::npos) {
            values[std::string(line.substr(0, equals))] = std::string(line.substr(equals + 1));
        }
        start = end + 1;
    }
    // A failed unit counts as Stopped; the failure shows only in the exit code below.
    static const std::map<std::string, ServiceState, std::less<>> states = {
        {"active", ServiceState::Running},          {"reloading", ServiceState::Running},
        {"activating", ServiceState::StartPending}, {"deactivating", ServiceState::StopPending},
        {"inactive", ServiceState::Stopped},        {"failed", ServiceState::Stopped},
    };
    ServiceStatus status;
    const auto state = states.find(values["ActiveState"]);
    // A missing or unlisted state becomes 0, which isServiceState rejects and serviceStateName
    // prints as a number.
    status.state = state == states.end() ? 0 : static_cast<uint32_t>(state->second);
    // ExecMainCode: 1 exited, 2 killed, 3 dumped core; a signal counts as the shells count it.
    const int code = std::atoi(values["ExecMainCode"].c_str());
    const uint32_t value = static_cast<uint32_t>(std::atoi(values["ExecMainStatus"].c_str()));
    // Code 1 with status 3 gives {true, 3}; code 2 with status 9 gives {true, 137}. A normal exit
    // with 0 keeps the default {false, 0}.
    if (code == 1 && value != 0) {
        status.exitCode = {true, value};
    } else if (code == 2 || code == 3) {
        status.exitCode = {true, 128 + value};
    }
    return status;
}

// probePort and the hub's listener in runService both use these options, so the probe binds under
// the same conditions as the service.
void setListenerOptions(int socket) {
    const int yes = 1;
    ::setsockopt(socket, SOL_SOCKET, SO_REUSEADDR, &yes, sizeof yes);
}

std::unique_ptr<ServiceManagerSession> LinuxServiceManager::connect() {
    // Units are written to this folder, so lacking write access is reported here, before a session
    // exists.
    if (::access(kUnitFolder.c_str(), W_OK) != 0) {
        throw SystemError::last();
    }
    // This directory exists only when systemd was booted as the init system; having systemctl
    // installed is not enough.
    if (!std::filesystem::exists("/run/systemd/system")) {
        throw SystemError(ENOENT, "systemd is not the running service manager");
    }
    return std::make_unique<SystemdSession>();
}

int LinuxServiceManager::protectDirectory(const std::filesystem::path& directory) {
    // Owner and mode are changed through the descriptor, so both apply to the directory opened
    // here even if its path changes meanwhile. O_NOFOLLOW refuses a symbolic link as the last
    // component.
    FileDescriptor fd(::open(directory.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC));
    if (!fd.valid() || ::fchown(fd.get(), ::geteuid(), ::getegid()) != 0 ||
        ::fchmod(fd.get(), 0755) != 0) {
        throw SystemError::last();
    }
    return 0;
}

ServiceManager::OpenExecutable LinuxServiceManager::openCurrentExecutable() {
    // Opening the link opens the file this process was started from, even when its name has
    // since been taken by another file (and its own name reads "... (deleted)").
    FileDescriptor file(::open("/proc/self/exe", O_RDONLY | O_CLOEXEC));
    if (!file.valid()) {
        throw SystemError::last();
    }
    // The path serves only for messages, so failing to read the link falls back to the link's own
    // name instead of throwing.
    std::error_code error;
    std::filesystem::path path = std::filesystem::read_symlink("/proc/self/exe", error);
    if (error) {
        path = "/proc/self/exe";
    }
    return {std::move(file), std::move(path)};
}

std::optional<ServiceManager::PortInUse> LinuxServiceManager::probePort(uint16_t port) {
    FileDescriptor fd(::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0));
    if (!fd.valid()) {
        throw SystemError::last();
    }
    setListenerOptions(fd.get());
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_port = htons(port);
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    // listen is part of the test: with SO_REUSEADDR two sockets can bind the same port while
    // neither listens, and the conflict then shows only at listen. The descriptor closes on
    // return, so a free port is known to be free only at that moment.
    if (::bind(fd.get(), reinterpret_cast<const sockaddr*>(&address), sizeof address) != 0 ||
        ::listen(fd.get(), 1) != 0) {
        if (errno == EADDRINUSE) {
            return PortInUse{EADDRINUSE};
        }
        throw SystemError::last();
    }
    return std::nullopt;
}

std::chrono::steady_clock::time_point LinuxServiceManager::now() {
    return std::chrono::steady_clock::now();
}

void LinuxServiceManager::sleepFor(std::chrono::milliseconds duration) {
    std::this_thread::sleep_for(duration);
}

} // namespace helper
