#pragma once

#include <sys/types.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <filesystem>
#include <functional>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <vector>

namespace helper::test {

// A fresh directory, removed with everything in it when the object goes.
class TempDir {
public:
    TempDir();
    TempDir(const TempDir&) = delete;
    TempDir& operator=(const TempDir&) = delete;
    ~TempDir();

    const std::filesystem::path& path() const { return m_path; }
    std::filesystem::path operator/(const std::string& name) const { return m_path / name; }

private:
    std::filesystem::path m_path;
};

std::string readFile(const std::filesystem::path& path);
void writeFile(const std::filesystem::path& path, const std::string& text);
std::string sha256OfFile(const std::filesystem::path& path);

// A port on 127.0.0.1 that was free a moment ago.
uint16_t freeLoopbackPort();

// A socket connected to 127.0.0.1 at `port`, or -1.
int connectLoopback(uint16_t port);

// A listening socket on 127.0.0.1 at a port of the system's choice.
class LoopbackListener {
public:
    // `options` runs on the socket before it is bound.
    explicit LoopbackListener(const std::function<void(int)>& options = {});
    LoopbackListener(const LoopbackListener&) = delete;
    LoopbackListener& operator=(const LoopbackListener&) = delete;
    ~LoopbackListener();

    int fd() const { return m_fd; }
    uint16_t port() const { return m_port; }
    void close();

private:
    int m_fd = -1;
    uint16_t m_port = 0;
};

// Connections that send the start of a request and then one more header line every
// `interval`, never ending the head, until they go.
class DrippingClients {
public:
    DrippingClients(uint16_t port, size_t count, std::chrono::milliseconds interval);
    DrippingClients(const DrippingClients&) = delete;
    DrippingClients& operator=(const DrippingClients&) = delete;
    ~DrippingClients();

    // How many connections were made.
    size_t connected() const { return m_fds.size(); }

private:
    std::vector<int> m_fds;
    std::mutex m_mutex;
    std::condition_variable m_wake;
    bool m_finished = false;
    std::thread m_thread;
};

// Connections that open and wait without a word; each one the peer closes is opened again at
// once, until they go.
class ReconnectingClients {
public:
    ReconnectingClients(uint16_t port, size_t count);
    ReconnectingClients(const ReconnectingClients&) = delete;
    ReconnectingClients& operator=(const ReconnectingClients&) = delete;
    ~ReconnectingClients();

    // How many connections were opened so far.
    size_t opened() const { return m_opened; }

private:
    std::atomic<bool> m_finished{false};
    std::atomic<size_t> m_opened{0};
    std::thread m_thread;
};

// Whether GET /ping, sent by a process running as `user`, is answered with status 200 within
// `limit`. Only root can take another user's id: nothing otherwise.
std::optional<bool> pingAnsweredAs(uid_t user, uint16_t port, std::chrono::milliseconds limit);

// Sends `start`, then `piece` over and over, until the peer closes the connection or `limit`
// bytes have gone; returns the bytes sent.
size_t flood(uint16_t port, const std::string& start, const std::string& piece, size_t limit);

// The peak resident memory of a process so far, in KiB (0 when unknown).
size_t peakMemoryKiB(pid_t pid);

// Polls `condition` until it holds or `limit` has passed; true when it held.
bool waitUntil(const std::function<bool()>& condition,
               std::chrono::milliseconds limit = std::chrono::seconds(10));

// Whether a process with this id exists (a zombie counts).
bool processExists(pid_t pid);
// Ids of the live children of `parent`.
std::vector<pid_t> childrenOf(pid_t parent);

// The real helper binary running as the service on a port and protected directory of the
// test's choosing.
class HelperProcess {
public:
    HelperProcess(uint16_t port, const std::filesystem::path& directory);
    HelperProcess(const HelperProcess&) = delete;
    HelperProcess& operator=(const HelperProcess&) = delete;
    ~HelperProcess();

    pid_t pid() const { return m_pid; }
    // Waits until the hub answers; false when the process ended or did not answer in time.
    bool waitReady();
    // The exit code once the process has ended within `limit`.
    std::optional<int> waitExit(std::chrono::milliseconds limit = std::chrono::seconds(15));
    // Sends SIGTERM and waits for the end.
    std::optional<int> terminate();

private:
    uint16_t m_port;
    pid_t m_pid = -1;
    bool m_reaped = false;
};

} // namespace helper::test
