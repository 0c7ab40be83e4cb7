#pragma once

#include <QByteArray>
#include <QCoroTask>
#include <QString>
#include <functional>
#include <memory>
#include <optional>

namespace app {

namespace platform {
class LocalSocketServer;
}

// The host of the core's channel: the pipe server to which the proxy core connects, reached
// through four operations (initApp, restartIpcServer, sendIpcMessage, stopIpcServer). It lives in
// this process over the platform's local socket; nothing is loaded. Every operation before
// init() has completed fails at once.
class IpcHost {
public:
    using FrameHandler = std::function<void(const QByteArray&)>;

    // Ends the delivery of frames to one handler.
    class FrameSubscription {
    public:
        FrameSubscription() = default;
        explicit FrameSubscription(std::shared_ptr<FrameHandler> handler)
            : m_handler(std::move(handler)) {}
        void cancel();

    private:
        std::shared_ptr<FrameHandler> m_handler;
    };

    IpcHost();
    ~IpcHost();
    IpcHost(const IpcHost&) = delete;
    IpcHost& operator=(const IpcHost&) = delete;

    static IpcHost& instance();

    // Once per process (a second call is refused); runs initApp.
    QCoro::Task<void> init();
    bool isInitialised() const { return m_server != nullptr; }

    // 1: readies the host for the other calls.
    QCoro::Task<void> initApp();
    // 4: (re)starts the pipe server on `pipeName`; its frames go to `handler` (from the event
    // loop). Fails when the server cannot listen.
    FrameSubscription restartIpcServer(const QString& pipeName, FrameHandler handler);
    // 5: one message to the connected client.
    QCoro::Task<void> sendIpcMessage(QByteArray bytes);
    // 6: stops the pipe server.
    QCoro::Task<void> stopIpcServer();
    // The same at once; nothing to do before init().
    void stopServer();

    // What a core is given to connect to: the server's full socket path (empty while stopped).
    QString serverPath() const;
    // Admits only the process `pid` (the child the client started itself), or without one the
    // process that admitPeer names later (a core the helper started, whose id its answer
    // carries); drops the client connected so far. Until the first call, and again once the
    // admitted client has gone, nobody is admitted.
    void expectPeer(std::optional<qint64> pid);
    // With `uid`, the process is admitted only while it runs as that user.
    void admitPeer(qint64 pid, std::optional<uint> uid = std::nullopt);
    // Admits nobody; a connected client stays. Nothing to do before init().
    void refusePeers();

private:
    void requireInitialised() const;

    std::unique_ptr<platform::LocalSocketServer> m_server;
    bool m_appReady = false;
};

} // namespace app
