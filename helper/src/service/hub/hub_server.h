#pragma once

#include "service/file_ops.h"

#include <httplib.h>

#include <atomic>
#include <chrono>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <list>
#include <optional>
#include <thread>

namespace helper {

// Bounds that hold for every connection to the hub, whatever its peer sends or fails to send.
struct HubServerLimits {
    // One line of a request's head, its line end included.
    size_t maxLineBytes = 8192;
    // Lines after the request line; the blank line that ends the head does not count.
    size_t maxHeaderLines = 100;
    // The whole head: also what a connection buffers at most.
    size_t maxHeadBytes = 32 * 1024;
    // What one request may carry after its head, framing included. Above the hub's own drain
    // bound, so that the hub answers an oversized body itself.
    size_t maxBodyBytes = 2 * 1024 * 1024;
    // From a request's first byte to the last byte of its body.
    std::chrono::milliseconds requestDeadline{10000};
    // For the first byte of a request: after the connection opened, or after the last answer.
    std::chrono::milliseconds idleTimeout{5000};
    // For writing one answer.
    std::chrono::milliseconds writeDeadline{10000};
    // Connections served at once; further ones wait in the listener's backlog.
    size_t maxConnections = 32;
    // Connections served at once for one user of this machine (the owner of the peer's socket):
    // a further one is closed at once, so that no user can hold every slot and keep the others'
    // requests waiting.
    size_t maxConnectionsPerUser = 8;
    size_t maxRequestsPerConnection = 5;
};

// The hub's listener and connections. Each connection reads a request's head itself, within
// the limits above and the request's deadline, before the HTTP library parses it and runs the
// routes, so that a peer cannot make the service hold memory or a connection without bound.
// One thread serves each connection.
class HubServer : private httplib::Server {
public:
    // Who owns the peer of an accepted connection; the kernel's socket table by default.
    using PeerUser = std::function<std::optional<uid_t>(int socket)>;

    explicit HubServer(HubServerLimits limits = {}, PeerUser peerUser = {});
    ~HubServer() override;
    HubServer(const HubServer&) = delete;
    HubServer& operator=(const HubServer&) = delete;

    // Where routes and handlers are set (see Hub::attach).
    httplib::Server& routes() { return *this; }

    // Listens on 127.0.0.1 at `port` (0: a port of the system's choice). `options` runs on the
    // socket before it is bound. False when the socket cannot be bound or listen.
    bool bind(uint16_t port, const std::function<void(int)>& options = {});
    // The port bound, or 0.
    uint16_t port() const;

    // Serves until stop(), then closes every connection and returns. Requests whose handlers
    // are running are answered first; connections still sending a request are closed at once.
    void serve();
    // From any thread, also before serve(), which then returns at once.
    void stop();

private:
    class Connection;
    struct Worker {
        std::thread thread;
        std::atomic<bool> done{false};
        // Whose connection it serves; nothing when the peer's user could not be found.
        std::optional<uid_t> user;
    };

    void serveConnection(FileDescriptor socket);
    void reapWorkers(bool all);

    HubServerLimits m_limits;
    PeerUser m_peerUser;
    FileDescriptor m_listener;
    // Readable once stop() has been called: every wait of the server also waits on it.
    FileDescriptor m_stopEvent;
    // Readable when a connection has ended and its worker can be joined.
    FileDescriptor m_doneEvent;
    std::atomic<bool> m_stopping{false};
    std::list<Worker> m_workers;
};

} // namespace helper
