#include "service/windows/service_lifecycle.h"

#include "service/error_chain.h"
#include "service/file_ops.h"
#include "service/hub/core_copy.h"
#include "service/hub/hub.h"
#include "service/hub/hub_server.h"
#include "service/installer/installer.h"
#include "service/windows/linux_service_manager.h"

#include <pthread.h>
#include <signal.h>
#include <sys/socket.h>
#include <sys/un.h>

#include <atomic>
#include <cstdlib>
#include <cstring>
#include <thread>

namespace helper {

namespace {

// Status reports to systemd (the notify protocol), when NOTIFY_SOCKET names its socket.
class StatusReporter {
public:
    StatusReporter() {
        if (const char* socket = std::getenv("NOTIFY_SOCKET")) {
            m_socket = socket;
        }
        // Reports come from this process alone; the core must not inherit the address.
        ::unsetenv("NOTIFY_SOCKET");
    }

    void report(std::string_view state) const {
        if (m_socket.empty() || m_socket.size() >= sizeof(sockaddr_un::sun_path)) {
            return;
        }
        sockaddr_un address{};
        address.sun_family = AF_UNIX;
        std::memcpy(address.sun_path, m_socket.data(), m_socket.size());
        if (address.sun_path[0] == '@') {
            address.sun_path[0] = '\0'; // An abstract socket.
        }
        FileDescriptor fd(::socket(AF_UNIX, SOCK_DGRAM | SOCK_CLOEXEC, 0));
        if (!fd.valid()) {
            return;
        }
        const auto length =
            static_cast<socklen_t>(offsetof(sockaddr_un, sun_path) + m_socket.size());
        ::sendto(fd.get(), state.data(), state.size(), MSG_NOSIGNAL,
                 reinterpret_cast<const sockaddr*>(&address), length);
    }

private:
    std::string m_socket;
};

sigset_t stopSignals() {
    sigset_t set;
    sigemptyset(&set);
    sigaddset(&set, SIGTERM);
    sigaddset(&set, SIGINT);
    sigaddset(&set, SIGUSR1); // Wakes the watcher when serving has ended on its own.
    return set;
}

// Waits for the stop signals on a thread of its own and hands the first one over; later ones
// only repeat the stopping report.
class StopSignalWatcher {
public:
    StopSignalWatcher(const StatusReporter& reporter, std::function<void()> onStop)
        : m_thread([this, &reporter, onStop = std::move(onStop)] {
            const sigset_t set = stopSignals();
            bool stopping = false;
            for (;;) {
                int signal = 0;
                if (sigwait(&set, &signal) != 0) {
                    continue;
                }
                if (signal == SIGUSR1) {
                    if (m_finished) {
                        return;
                    }
                    continue;
                }
                reporter.report("STOPPING=1");
                if (!stopping) {
                    stopping = true;
                    onStop();
                }
            }
        }) {}

    ~StopSignalWatcher() {
        m_finished = true;
        pthread_kill(m_thread.native_handle(), SIGUSR1);
        m_thread.join();
    }

private:
    std::atomic<bool> m_finished{false};
    std::thread m_thread;
};

// The caller secret that install stored; without one the hub refuses its guarded routes.
std::optional<std::string> readStoredToken(const std::filesystem::path& directory) {
    try {
        return readTokenFile(directory / kHubTokenFileName);
    } catch (const HelperError&) {
        return std::nullopt;
    }
}

} // namespace

int runService(const HelperSettings& settings, ServiceManager& manager) {
    // Before any thread exists, so that every thread inherits the mask and the signals reach
    // only the watcher.
    const sigset_t signals = stopSignals();
    pthread_sigmask(SIG_BLOCK, &signals, nullptr);
    ::signal(SIGPIPE, SIG_IGN);
    const StatusReporter reporter;

    uint16_t port = 0;
    std::filesystem::path directory;
    try {
        port = parsePort(settings.portText);
        directory = resolveHelperDirectory(settings, manager);
    } catch (const std::exception&) {
        return 1;
    }
    const std::filesystem::path coreFolder = directory / kCoreCopyFolder;
    removeCoreCopies(coreFolder);

    ManagedCore core;
    Hub hub({settings.coreDigest, settings.coreSize, readStoredToken(directory), coreFolder}, core);
    HubServer server;
    hub.attach(server.routes());
    if (!server.bind(port, setListenerOptions)) {
        reporter.report("STATUS=the hub's port is not free");
        return 1;
    }

    {
        // A stop that comes before serving begins makes serving end at once.
        const StopSignalWatcher watcher(reporter, [&] { server.stop(); });
        reporter.report("READY=1");
        // Returns once the requests being handled have been answered.
        server.serve();
        core.stop();
    }
    return 0;
}

} // namespace helper
