/*
 * Holds one child process in a slot and turns its piped output into log lines. A replacement stops
 * the old process, spawns the next with the pipe's write end, and hands the read end to a detached
 * thread that splits the bytes into lines for the ring. The slot mutex orders replacing, stopping
 * and state queries; the reader touches only the ring, so output is still collected during a stop.
 */
#include "service/hub/managed_core.h"

#include "service/error_chain.h"
#include "service/hub/line_splitter.h"

#include <fcntl.h>
#include <signal.h>
#include <unistd.h>

#include <system_error>
#include <thread>

namespace helper {

void readCoreOutput(FileDescriptor pipe, const std::shared_ptr<LogRing>& logs) {
    LineSplitter splitter;
    const auto push = [&](std::string line) { logs->push(line); };
    char buffer[8192];
    for (;;) {
        const ssize_t n = readSome(pipe.get(), buffer, sizeof buffer);
        if (n <= 0) {
            break;
        }
        splitter.feed(std::string_view(buffer, static_cast<size_t>(n)), push);
    }
    // Reached on end of stream and on a read error alike, so a last line without a line feed is
    // still logged.
    splitter.finish(push);
}

ManagedCore::ManagedCore(StopLimits limits)
    : m_limits(limits) {}

ManagedCore::~ManagedCore() {
    stop();
}

void ManagedCore::stopLocked() {
    // Emptying the slot first means that no return below leaves the old process in it, even one
    // that outlives both waits.
    std::unique_ptr<ChildProcess> process = std::move(m_process);
    if (!process) {
        return;
    }
    process->sendSignal(SIGTERM);
    if (!process->waitForExit(m_limits.grace)) {
        process->sendSignal(SIGKILL);
        if (!process->waitForExit(m_limits.kill)) {
            return; // Its destructor leaves the wait to a thread of its own.
        }
    }
    process->reap();
}

void ManagedCore::stop() {
    std::lock_guard lock(m_slotMutex);
    stopLocked();
}

std::string ManagedCore::replace(const std::filesystem::path& program, const std::string& argv0,
                                 const std::string& argument, pid_t* started) {
    std::lock_guard lock(m_slotMutex);
    // The old core goes before the pipe or spawn can fail, so a failed replacement leaves the slot
    // empty.
    stopLocked();

    const auto fail = [&](const SystemError& error) {
        m_logs->push(error.text());
        return error.text();
    };
    int ends[2];
    if (::pipe2(ends, O_CLOEXEC) != 0) {
        return fail(SystemError::last());
    }
    FileDescriptor readEnd(ends[0]);
    FileDescriptor writeEnd(ends[1]);
    try {
        m_process = ChildProcess::spawn(program, argv0, argument, writeEnd.get());
    } catch (const SystemError& error) {
        return fail(error);
    }
    if (started) {
        *started = m_process->pid();
    }
    // The core holds the only write end now, so the reader sees the end when the core ends.
    writeEnd.reset();
    try {
        // The thread may outlive this object, so it shares ownership of the ring and does not
        // capture `this`.
        std::thread([logs = m_logs](FileDescriptor pipe) { readCoreOutput(std::move(pipe), logs); },
                    std::move(readEnd))
            .detach();
    } catch (const std::system_error& error) {
        // The core keeps running; its writes to standard error fail from now on.
        m_logs->push(std::string("unable to read the core's standard error: ") + error.what());
    }
    return {};
}

CoreState ManagedCore::state() {
    std::lock_guard lock(m_slotMutex);
    if (!m_process) {
        return {};
    }
    try {
        // An exit does not empty the slot; only stopLocked() does.
        if (const auto exit = m_process->exitStatus()) {
            return {CoreState::Kind::Exited, *exit, {}};
        }
        return {CoreState::Kind::Running, {}, {}};
    } catch (const SystemError& error) {
        return {CoreState::Kind::StatusError, {}, error.text()};
    }
}

std::string ManagedCore::logsText() {
    // state() releases the slot's lock before the ring is read, so lines pushed in between can
    // appear above an older status.
    const std::string status = coreStatusText(state());
    return formatLogsText(m_logs->entries(), status);
}

} // namespace helper
