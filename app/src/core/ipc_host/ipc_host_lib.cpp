/*
 * Runs a local socket server inside this process and passes its frames to the handler given at
 * each start. init() creates the server and then runs initApp(), which marks the host ready; the
 * calls guarded by requireInitialised() throw StateError until both steps are done. The
 * subscription returned by restartIpcServer() and the callback given to the server share one
 * handler object, which is how cancel() reaches a callback that was already handed over.
 */
#include "core/ipc_host/ipc_host_lib.h"

#include "common/base/errors.h"
#include "platform/local_socket_server.h"

namespace app {

void IpcHostLib::FrameSubscription::cancel() {
    // Emptying the shared function makes the callback passed to listen() drop later frames;
    // resetting this pointer alone would leave delivery running. A second cancel finds no handler
    // and does nothing.
    if (m_handler) {
        *m_handler = nullptr;
        m_handler.reset();
    }
}

IpcHostLib::IpcHostLib() = default;
IpcHostLib::~IpcHostLib() = default;

IpcHostLib& IpcHostLib::instance() {
    static IpcHostLib lib;
    return lib;
}

void IpcHostLib::requireInitialised() const {
    if (!m_server || !m_appReady) {
        throw StateError("IpcHostLib is not initialised: initialise the bindings first");
    }
}

QCoro::Task<void> IpcHostLib::init() {
    if (m_server) {
        throw StateError("IpcHostLib is already initialised; it cannot be initialised twice");
    }
    // Must exist before initApp() runs, which throws without a server.
    m_server = std::make_unique<platform::LocalSocketServer>();
    co_await initApp();
}

QCoro::Task<void> IpcHostLib::initApp() {
    if (!m_server) {
        throw StateError("IpcHostLib is not initialised: initialise the bindings first");
    }
    m_appReady = true;
    co_return;
}

IpcHostLib::FrameSubscription IpcHostLib::restartIpcServer(const QString& pipeName,
                                                           FrameHandler handler) {
    requireInitialised();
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

QCoro::Task<void> IpcHostLib::sendIpcMessage(QByteArray bytes) {
    requireInitialised();
    try {
        m_server->send(bytes);
    } catch (const std::runtime_error& error) {
        throw StateError(QString::fromUtf8(error.what()));
    }
    co_return;
}

QCoro::Task<void> IpcHostLib::stopIpcServer() {
    requireInitialised();
    m_server->stop();
    co_return;
}

QString IpcHostLib::serverPath() const {
    requireInitialised();
    return m_server->serverPath();
}

void IpcHostLib::expectPeer(std::optional<qint64> pid) {
    requireInitialised();
    m_server->expectPeer(pid);
}

void IpcHostLib::refusePeers() {
    if (m_server) {
        m_server->refusePeers();
    }
}

} // namespace app
