/*
 * Owns a local socket server and passes its frames to a handler that can be cancelled. init() must
 * run first: calls that need the server throw StateError before it, while stopServer() and
 * refusePeers() then do nothing, which suits teardown.
 */
#include "core/ipc_host/ipc_host.h"

#include "common/base/errors.h"
#include "platform/local_socket_server.h"

namespace app {

void IpcHost::FrameSubscription::cancel() {
    // The server's lambda shares this handler, so letting go of the pointer alone would leave it
    // callable; it is emptied first. A second cancel finds null and does nothing.
    if (m_handler) {
        *m_handler = nullptr;
        m_handler.reset();
    }
}

IpcHost::IpcHost() = default;
IpcHost::~IpcHost() = default;

IpcHost& IpcHost::instance() {
    static IpcHost lib;
    return lib;
}

void IpcHost::requireInitialised() const {
    if (!m_server || !m_appReady) {
        throw StateError("IpcHost is not initialised: initialise the bindings first");
    }
}

QCoro::Task<void> IpcHost::init() {
    if (m_server) {
        throw StateError("IpcHost is already initialised; it cannot be initialised twice");
    }
    m_server = std::make_unique<platform::LocalSocketServer>();
    co_await initApp();
}

QCoro::Task<void> IpcHost::initApp() {
    if (!m_server) {
        throw StateError("IpcHost is not initialised: initialise the bindings first");
    }
    m_appReady = true;
    co_return;
}

IpcHost::FrameSubscription IpcHost::restartIpcServer(const QString& pipeName,
                                                     FrameHandler handler) {
    requireInitialised();
    // Shared between the lambda and the returned subscription: a frame that comes after cancel()
    // finds an empty function and is dropped.
    auto shared = std::make_shared<FrameHandler>(std::move(handler));
    try {
        m_server->listen(pipeName, [shared](const QByteArray& frame) {
            if (*shared) {
                (*shared)(frame);
            }
        });
    } catch (const std::runtime_error& error) {
        throw StateError(QString::fromUtf8(error.what()));
    }
    return FrameSubscription(shared);
}

QCoro::Task<void> IpcHost::sendIpcMessage(QByteArray bytes) {
    // Inside a coroutine this exception, like the one below, reaches whoever awaits the task and
    // not the plain caller.
    requireInitialised();
    try {
        m_server->send(bytes);
    } catch (const std::runtime_error& error) {
        throw StateError(QString::fromUtf8(error.what()));
    }
    co_return;
}

QCoro::Task<void> IpcHost::stopIpcServer() {
    requireInitialised();
    m_server->stop();
    co_return;
}

void IpcHost::stopServer() {
    if (m_server) {
        m_server->stop();
    }
}

QString IpcHost::serverPath() const {
    requireInitialised();
    return m_server->serverPath();
}

void IpcHost::expectPeer(std::optional<qint64> pid) {
    requireInitialised();
    m_server->expectPeer(pid);
}

void IpcHost::admitPeer(qint64 pid, std::optional<uint> uid) {
    requireInitialised();
    m_server->admitPeer(pid, uid);
}

void IpcHost::refusePeers() {
    if (m_server) {
        m_server->refusePeers();
    }
}

} // namespace app
