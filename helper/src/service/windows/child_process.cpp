/*
 * Starts a child with posix_spawn and watches it without collecting it. exitStatus() only peeks,
 * so the process id stays reserved until reap() or the destructor's path collects the child.
 * m_reaped marks the point after which the id may belong to another process, which is why
 * signalling and waiting look at it first.
 */
#include "service/windows/child_process.h"

#include "service/error_chain.h"

#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <thread>

extern char** environ;

namespace helper {

namespace {

class SpawnSetup {
public:
    SpawnSetup() {
        posix_spawn_file_actions_init(&actions);
        posix_spawnattr_init(&attributes);
    }
    ~SpawnSetup() {
        posix_spawn_file_actions_destroy(&actions);
        posix_spawnattr_destroy(&attributes);
    }
    posix_spawn_file_actions_t actions;
    posix_spawnattr_t attributes;
};

} // namespace

std::unique_ptr<ChildProcess> ChildProcess::spawn(const std::filesystem::path& program,
                                                  const std::string& argv0,
                                                  const std::string& argument, int stderrFd) {
    SpawnSetup setup;
    // The copy to standard error must come before the closing step, which would otherwise close
    // stderrFd itself when it is above 2.
    posix_spawn_file_actions_adddup2(&setup.actions, stderrFd, STDERR_FILENO);
    // Listening and client sockets of the hub must not live on in the core.
    posix_spawn_file_actions_addclosefrom_np(&setup.actions, STDERR_FILENO + 1);

    // The service blocks its stop signals for its own signal thread; the core starts clean.
    sigset_t empty;
    sigemptyset(&empty);
    posix_spawnattr_setsigmask(&setup.attributes, &empty);
    sigset_t defaults;
    sigemptyset(&defaults);
    // Ignored signals stay ignored across exec, unlike handlers, so SIGPIPE, which runService
    // ignores, has to be reset here.
    for (int signal : {SIGPIPE, SIGTERM, SIGINT, SIGHUP, SIGUSR1}) {
        sigaddset(&defaults, signal);
    }
    posix_spawnattr_setsigdefault(&setup.attributes, &defaults);
    posix_spawnattr_setflags(&setup.attributes, POSIX_SPAWN_SETSIGMASK | POSIX_SPAWN_SETSIGDEF);

    std::string first = argv0;
    std::string second = argument;
    char* argv[] = {first.data(), second.data(), nullptr};
    pid_t pid = 0;
    // posix_spawn returns its error number instead of setting errno.
    const int failed =
        posix_spawn(&pid, program.c_str(), &setup.actions, &setup.attributes, argv, environ);
    if (failed != 0) {
        throw SystemError::fromCode(failed);
    }
    // Without a process descriptor (an old kernel) the waits fall back to polling.
    FileDescriptor pidFd(static_cast<int>(::syscall(SYS_pidfd_open, pid, 0)));
    return std::unique_ptr<ChildProcess>(new ChildProcess(pid, std::move(pidFd)));
}

ChildProcess::~ChildProcess() {
    if (m_reaped) {
        return;
    }
    try {
        if (exitStatus()) {
            reap();
            return;
        }
    } catch (const SystemError&) {
        return; // Already collected elsewhere.
    }
    // The thread outlives this object, so it takes a copy of the id and never touches members.
    const pid_t pid = m_pid;
    std::thread([pid] {
        int status = 0;
        while (::waitpid(pid, &status, 0) < 0 && errno == EINTR) {
        }
    }).detach();
}

std::optional<ExitStatus> ChildProcess::exitStatus() const {
    // With WNOHANG, waitid also succeeds when the child is still running; si_pid then stays 0,
    // which tells that case apart.
    siginfo_t info{};
    if (::waitid(P_PID, static_cast<id_t>(m_pid), &info, WEXITED | WNOHANG | WNOWAIT) != 0) {
        throw SystemError::last();
    }
    if (info.si_pid == 0) {
        return std::nullopt;
    }
    if (info.si_code == CLD_EXITED) {
        return ExitStatus{false, static_cast<uint32_t>(info.si_status)};
    }
    // For a killed or core-dumped child si_status is the signal number, so SIGKILL gives {true,
    // 9}.
    return ExitStatus{true, static_cast<uint32_t>(info.si_status)};
}

void ChildProcess::sendSignal(int signal) const {
    if (!m_reaped) {
        ::kill(m_pid, signal);
    }
}

bool ChildProcess::waitForExit(std::chrono::milliseconds limit) const {
    // The status is checked before the time left, so a limit of zero still makes one check.
    const auto deadline = std::chrono::steady_clock::now() + limit;
    for (;;) {
        try {
            if (m_reaped || exitStatus()) {
                return true;
            }
        } catch (const SystemError&) {
            return true; // Nothing left to wait for.
        }
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
            deadline - std::chrono::steady_clock::now());
        if (left.count() <= 0) {
            return false;
        }
        if (m_pidFd.valid()) {
            // The descriptor turns readable when the process ends. The result of poll is not
            // needed, because the loop asks for the status again and an early wake-up just waits
            // for the remainder.
            pollfd entry{m_pidFd.get(), POLLIN, 0};
            ::poll(&entry, 1, static_cast<int>(left.count()));
        } else {
            std::this_thread::sleep_for(std::min(left, std::chrono::milliseconds(10)));
        }
    }
}

void ChildProcess::reap() {
    if (m_reaped) {
        return;
    }
    int status = 0;
    // A signal can interrupt the wait, which is then repeated.
    while (::waitpid(m_pid, &status, 0) < 0 && errno == EINTR) {
    }
    m_reaped = true;
}

} // namespace helper
