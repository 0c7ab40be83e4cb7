/*
 * Gives the tests real sockets, processes and files to work with: temporary directories, loopback
 * listeners and clients, and the helper binary run as a child. The classes tie each resource to an
 * object, so its destructor stops the thread, closes the sockets or ends the process even when a
 * test leaves early. The two client classes each run one thread that ends once m_finished is set,
 * and their destructors join it. HelperProcess is started by its constructor, then waitReady polls
 * it, and waitExit or terminate collects it; m_reaped records that its id is no longer ours.
 */
#include "test_support.h"

#include <httplib.h>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <openssl/evp.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <fstream>
#include <sstream>
#include <stdexcept>
#include <thread>

extern char** environ;

namespace helper::test {

TempDir::TempDir() {
    std::string pattern = (std::filesystem::temp_directory_path() / "helper-test-XXXXXX").string();
    // mkdtemp writes the name it made over the XXXXXX, so it needs the string's own buffer, and
    // m_path is taken from it afterwards.
    if (!::mkdtemp(pattern.data())) {
        throw std::runtime_error("mkdtemp failed");
    }
    m_path = pattern;
}

TempDir::~TempDir() {
    std::error_code ignored;
    std::filesystem::remove_all(m_path, ignored);
}

// A file that cannot be opened reads as empty; peakMemoryKiB and childrenOf rely on this when a
// process ends under them.
std::string readFile(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

void writeFile(const std::filesystem::path& path, const std::string& text) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out << text;
}

std::string sha256OfFile(const std::filesystem::path& path) {
    const std::string bytes = readFile(path);
    unsigned char digest[EVP_MAX_MD_SIZE];
    unsigned int size = 0;
    EVP_Digest(bytes.data(), bytes.size(), digest, &size, EVP_sha256(), nullptr);
    std::string hex;
    char pair[3];
    for (unsigned int i = 0; i < size; ++i) {
        // Two digits and the terminating NUL fill the three characters; the padding keeps byte 10
        // as 0a, so SHA-256's 32 bytes give 64 digits.
        std::snprintf(pair, sizeof pair, "%02x", digest[i]);
        hex += pair;
    }
    return hex;
}

LoopbackListener::LoopbackListener(const std::function<void(int)>& options)
    : m_fd(::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0)) {
    if (options) {
        options(m_fd);
    }
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t length = sizeof address;
    // The port is still 0 here, which lets the system choose one; getsockname then reads the
    // choice back, so it has to follow bind.
    if (::bind(m_fd, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0 ||
        ::listen(m_fd, 8) != 0 ||
        ::getsockname(m_fd, reinterpret_cast<sockaddr*>(&address), &length) != 0) {
        throw std::runtime_error("cannot listen on 127.0.0.1");
    }
    m_port = ntohs(address.sin_port);
}

LoopbackListener::~LoopbackListener() {
    close();
}

void LoopbackListener::close() {
    if (m_fd >= 0) {
        ::close(m_fd);
        // Marks the socket as closed, so the destructor after an explicit close does not close a
        // descriptor number that has been reused.
        m_fd = -1;
    }
}

int connectLoopback(uint16_t port) {
    const int fd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_port = htons(port);
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    if (::connect(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0) {
        ::close(fd);
        return -1;
    }
    return fd;
}

uint16_t freeLoopbackPort() {
    // The temporary listener is gone when this returns, which frees the port but also lets another
    // process take it first.
    return LoopbackListener().port();
}

DrippingClients::DrippingClients(uint16_t port, size_t count, std::chrono::milliseconds interval) {
    for (size_t i = 0; i < count; ++i) {
        const int fd = connectLoopback(port);
        if (fd < 0) {
            break;
        }
        const std::string start = "GET /ping HTTP/1.1\r\nHost: 127.0.0.1\r\n";
        ::send(fd, start.data(), start.size(), MSG_NOSIGNAL);
        m_fds.push_back(fd);
    }
    m_thread = std::thread([this, interval] {
        std::unique_lock lock(m_mutex);
        // wait_for gives false when the interval passes with m_finished unset, which sends the
        // next line, and true once it is set, which ends the loop.
        for (int line = 0; !m_wake.wait_for(lock, interval, [this] { return m_finished; });
             ++line) {
            const std::string header = "X-Drip-" + std::to_string(line) + ": 1\r\n";
            for (int fd : m_fds) {
                ::send(fd, header.data(), header.size(), MSG_NOSIGNAL | MSG_DONTWAIT);
            }
        }
    });
}

DrippingClients::~DrippingClients() {
    {
        // Set under the lock, the flag cannot slip in between the thread's check and its sleep,
        // where the wake-up would be lost.
        const std::lock_guard lock(m_mutex);
        m_finished = true;
    }
    m_wake.notify_all();
    m_thread.join();
    for (int fd : m_fds) {
        ::close(fd);
    }
}

ReconnectingClients::ReconnectingClients(uint16_t port, size_t count) {
    m_thread = std::thread([this, port, count] {
        std::vector<pollfd> fds;
        for (size_t i = 0; i < count; ++i) {
            fds.push_back({connectLoopback(port), POLLIN, 0});
            ++m_opened;
        }
        while (!m_finished) {
            if (::poll(fds.data(), fds.size(), 20) <= 0) {
                continue;
            }
            for (pollfd& fd : fds) {
                char sink[256];
                // A readable socket that yields no bytes was closed or has failed; bytes that do
                // arrive are thrown away and the connection stays.
                if (fd.revents != 0 && ::recv(fd.fd, sink, sizeof sink, MSG_DONTWAIT) <= 0) {
                    ::close(fd.fd);
                    fd.fd = connectLoopback(port);
                    ++m_opened;
                }
                fd.revents = 0;
            }
        }
        for (const pollfd& fd : fds) {
            ::close(fd.fd);
        }
    });
}

ReconnectingClients::~ReconnectingClients() {
    m_finished = true;
    m_thread.join();
}

std::optional<bool> pingAnsweredAs(uid_t user, uint16_t port, std::chrono::milliseconds limit) {
    if (::geteuid() != 0) {
        return std::nullopt;
    }
    const pid_t child = ::fork();
    if (child < 0) {
        return std::nullopt;
    }
    // The child answers through its exit code: 0 for a 200, 1 for anything else, 2 when it could
    // not change its ids. The group changes first because a process that has given up root may no
    // longer do so.
    if (child == 0) {
        // Only calls that are safe after a fork of a threaded process.
        if (::setgid(user) != 0 || ::setuid(user) != 0) {
            ::_exit(2);
        }
        // Opened after the change of user, so that the system counts the socket as that user's.
        const int fd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_port = htons(port);
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        // Splits milliseconds into seconds and microseconds: 1500 becomes 1 and 500000.
        const timeval timeout{static_cast<time_t>(limit.count() / 1000),
                              static_cast<suseconds_t>(limit.count() % 1000 * 1000)};
        ::setsockopt(fd, SOL_SOCKET, SO_RCVTIMEO, &timeout, sizeof timeout);
        ::setsockopt(fd, SOL_SOCKET, SO_SNDTIMEO, &timeout, sizeof timeout);
        static const char request[] = "GET /ping HTTP/1.1\r\nConnection: close\r\n\r\n";
        char answer[16] = {};
        const bool answered =
            ::connect(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0 &&
            ::send(fd, request, sizeof request - 1, MSG_NOSIGNAL) > 0 &&
            ::recv(fd, answer, 12, MSG_WAITALL) == 12 &&
            std::string_view(answer, 12) == "HTTP/1.1 200";
        ::_exit(answered ? 0 : 1);
    }
    int status = 0;
    ::waitpid(child, &status, 0);
    return WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

size_t flood(uint16_t port, const std::string& start, const std::string& piece, size_t limit) {
    const int fd = connectLoopback(port);
    if (fd < 0) {
        return 0;
    }
    // A hub that neither reads nor closes ends the flood too.
    const timeval timeout{10, 0};
    ::setsockopt(fd, SOL_SOCKET, SO_SNDTIMEO, &timeout, sizeof timeout);
    size_t sent = 0;
    if (::send(fd, start.data(), start.size(), MSG_NOSIGNAL) > 0) {
        std::string chunk;
        // Whole pieces up to at least 1 MiB, so small pieces do not cost a call each; `piece` must
        // not be empty, or this would not end.
        while (chunk.size() < 1024 * 1024) {
            chunk += piece;
        }
        while (sent < limit) {
            const ssize_t n = ::send(fd, chunk.data(), chunk.size(), MSG_NOSIGNAL);
            if (n <= 0) {
                break;
            }
            sent += static_cast<size_t>(n);
        }
    }
    ::close(fd);
    return sent;
}

size_t peakMemoryKiB(pid_t pid) {
    std::istringstream status(readFile("/proc/" + std::to_string(pid) + "/status"));
    for (std::string line; std::getline(status, line);) {
        if (line.starts_with("VmHWM:")) {
            // Skips the six characters of the label; stoul passes over the blanks and stops before
            // the unit.
            return std::stoul(line.substr(6));
        }
    }
    return 0;
}

bool waitUntil(const std::function<bool()>& condition, std::chrono::milliseconds limit) {
    const auto deadline = std::chrono::steady_clock::now() + limit;
    for (;;) {
        if (condition()) {
            return true;
        }
        if (std::chrono::steady_clock::now() > deadline) {
            return false;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
}

bool processExists(pid_t pid) {
    return ::kill(pid, 0) == 0;
}

std::vector<pid_t> childrenOf(pid_t parent) {
    // By each process's parent rather than the per-thread "children" lists: a child moves to
    // another thread's list when the thread that started it ends, and a scan across the lists
    // can miss it in passing.
    std::vector<pid_t> children;
    for (const auto& entry : std::filesystem::directory_iterator("/proc")) {
        const std::string name = entry.path().filename().string();
        if (name.empty() || name.find_first_not_of("0123456789") != std::string::npos) {
            continue;
        }
        const std::string stat = readFile(entry.path() / "stat"); // empty once it has ended
        // "pid (comm) state ppid ...": the command may hold spaces and parentheses.
        const auto close = stat.rfind(')');
        if (close == std::string::npos) {
            continue;
        }
        // After the last parenthesis the fields are regular: "7 (a) b) S 3" leaves " S 3", state S
        // and parent 3.
        std::istringstream fields(stat.substr(close + 1));
        char state = 0;
        pid_t ppid = 0;
        if (fields >> state >> ppid && ppid == parent) {
            children.push_back(static_cast<pid_t>(std::stol(name)));
        }
    }
    return children;
}

HelperProcess::HelperProcess(uint16_t port, const std::filesystem::path& directory)
    : m_port(port) {
    std::vector<std::string> variables;
    for (char** entry = environ; *entry; ++entry) {
        const std::string variable = *entry;
        // Drops inherited HELPER_TEST_ settings, so the child sees just the two added below.
        if (!variable.starts_with("HELPER_TEST_")) {
            variables.push_back(variable);
        }
    }
    variables.push_back("HELPER_TEST_PORT=" + std::to_string(port));
    variables.push_back("HELPER_TEST_DIR=" + directory.string());
    std::vector<char*> envp;
    // The pointers lead into the strings of `variables`, so they are taken once the list is
    // complete; a later push_back could move them.
    for (std::string& variable : variables) {
        envp.push_back(variable.data());
    }
    envp.push_back(nullptr);
    std::string program = HELPER_BINARY;
    char* argv[] = {program.data(), nullptr};
    if (posix_spawn(&m_pid, program.c_str(), nullptr, nullptr, argv, envp.data()) != 0) {
        throw std::runtime_error("cannot start helper");
    }
}

HelperProcess::~HelperProcess() {
    // A reaped id may already belong to another process, so nothing is sent to it.
    if (!m_reaped) {
        if (!terminate()) {
            ::kill(m_pid, SIGKILL);
            ::waitpid(m_pid, nullptr, 0);
        }
    }
}

bool HelperProcess::waitReady() {
    httplib::Client client("127.0.0.1", m_port);
    client.set_connection_timeout(std::chrono::seconds(1));
    // An ended process also ends the polling at once, and the check of m_reaped after it turns
    // that into false.
    return waitUntil([&] {
               if (m_reaped) {
                   return true;
               }
               int status = 0;
               if (::waitpid(m_pid, &status, WNOHANG) == m_pid) {
                   m_reaped = true;
                   return true;
               }
               const auto result = client.Get("/ping");
               return result && result->status == 200;
           }) &&
           !m_reaped;
}

// The code can be collected once: after m_reaped is set waitpid no longer matches, and a call
// waits out `limit` and returns nothing.
std::optional<int> HelperProcess::waitExit(std::chrono::milliseconds limit) {
    std::optional<int> code;
    waitUntil(
        [&] {
            int status = 0;
            if (::waitpid(m_pid, &status, WNOHANG) == m_pid) {
                m_reaped = true;
                // Death by a signal is reported as a shell does: SIGKILL, 9, gives 137.
                code = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
                return true;
            }
            return false;
        },
        limit);
    return code;
}

// Does not look at m_reaped, so it is for a process not yet collected.
std::optional<int> HelperProcess::terminate() {
    ::kill(m_pid, SIGTERM);
    return waitExit();
}

} // namespace helper::test
