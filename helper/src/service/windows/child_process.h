#pragma once

#include "service/file_ops.h"

#include <sys/types.h>

#include <chrono>
#include <cstdint>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>

namespace helper {

// How a process ended: its exit code, or the signal that ended it.
struct ExitStatus {
    bool signaled = false;
    uint32_t code = 0;

    bool operator==(const ExitStatus&) const = default;
};

// A process that helper started. It stays collectable (a zombie) after it ends until reap(),
// so its exit status can be asked for again and its id is never reused meanwhile.
class ChildProcess {
public:
    // Starts `program` with the arguments `argv0` and `argument`. Its standard error is
    // `stderrFd`; standard input and output are helper's own; no other descriptor is passed on;
    // signal mask and dispositions start at their defaults. Throws SystemError.
    static std::unique_ptr<ChildProcess> spawn(const std::filesystem::path& program,
                                               const std::string& argv0,
                                               const std::string& argument, int stderrFd);

    ChildProcess(const ChildProcess&) = delete;
    ChildProcess& operator=(const ChildProcess&) = delete;
    // A process that was not reaped is collected by a thread of its own once it ends.
    ~ChildProcess();

    pid_t pid() const { return m_pid; }
    // The exit status if the process has ended, without waiting. Throws SystemError.
    std::optional<ExitStatus> exitStatus() const;
    // Sends `signal`; a process that has already ended ignores it.
    void sendSignal(int signal) const;
    // Waits at most `limit` for the process to end; true once it has ended.
    bool waitForExit(std::chrono::milliseconds limit) const;
    // Collects the process, waiting for it if it has not ended.
    void reap();

private:
    ChildProcess(pid_t pid, FileDescriptor pidFd)
        : m_pid(pid)
        , m_pidFd(std::move(pidFd)) {}

    pid_t m_pid;
    FileDescriptor m_pidFd;
    bool m_reaped = false;
};

} // namespace helper
