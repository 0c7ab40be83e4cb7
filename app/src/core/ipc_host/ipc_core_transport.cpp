#include "core/ipc_host/ipc_core_transport.h"

#include "common/base/errors.h"
#include "common/log/log.h"

namespace app {

namespace {
// A signal that is dropped while open wakes its waiters with this error instead of leaving them
// suspended for ever.
void abandon(Completer<>& signal, const char* what) {
    if (!signal.isCompleted()) {
        signal.completeError(std::make_exception_ptr(StateError(what)));
    }
}

// A signal that failed for good: open ones fail now, a completed one gives way to a failed one.
void failForGood(Completer<>& signal, const char* what) {
    if (signal.isCompleted()) {
        signal = Completer<>();
    }
    abandon(signal, what);
}
} // namespace

IPCCoreTransport::IPCCoreTransport(QString pipeName, IpcHost& host)
    : m_pipeName(std::move(pipeName))
    , m_host(host) {}

IPCCoreTransport::~IPCCoreTransport() {
    m_subscription.cancel();
    // Whoever still waits for the core learns that it will not come.
    abandon(m_ready, "The IPC transport is gone");
    abandon(m_connected, "The IPC transport is gone");
}

QCoro::Task<void> IPCCoreTransport::init() {
    try {
        m_subscription = m_host.restartIpcServer(
            m_pipeName, [this](const QByteArray& frame) { handleFrame(frame); });
    } catch (const std::exception& error) {
        logError(QStringLiteral("Failed to start IPC server: ") + errorText(error));
        throw;
    }
    const Completer<> ready = m_ready;
    co_await ready;
}

void IPCCoreTransport::handleFrame(const QByteArray& frame) {
    if (frame.isEmpty() || m_closed) {
        return;
    }
    const auto type = static_cast<unsigned char>(frame.at(0));
    const QByteArray payload = frame.mid(1);
    switch (type) {
    case 0:
        logInfo(QStringLiteral("IPC Ready"));
        m_ready.safeCompleter();
        break;
    case 1:
        logInfo(QStringLiteral("IPC Connected"));
        m_connected.safeCompleter();
        break;
    case 2:
        logInfo(QStringLiteral("IPC Disconnected"));
        disconnected();
        if (m_onDisconnect) {
            m_onDisconnect();
        }
        break;
    case 3:
        if (m_listener) {
            m_listener(payload);
        } else {
            m_pending.push_back(payload);
        }
        break;
    case 4:
        logError(QStringLiteral("IPC error: ") + QString::fromUtf8(payload));
        break;
    default:
        logWarning(QStringLiteral("IPC unknown frame type: %1").arg(type));
        break;
    }
}

void IPCCoreTransport::setDataListener(DataListener listener) {
    m_listener = std::move(listener);
    while (m_listener && !m_pending.empty()) {
        const QByteArray payload = std::move(m_pending.front());
        m_pending.pop_front();
        m_listener(payload);
    }
}

void IPCCoreTransport::send(const QString& text) {
    auto sending = m_host.sendIpcMessage(text.toUtf8());
    // The host writes synchronously; a failure is already known once the call returns.
    [](QCoro::Task<void> task) -> QCoro::Task<void> {
        try {
            co_await task;
        } catch (const std::exception& error) {
            logError(QStringLiteral("IPC send failed: ") + errorText(error));
        }
    }(std::move(sending));
}

void IPCCoreTransport::disconnected() {
    if (m_connected.isCompleted() && !m_closed) {
        m_connected = Completer<>();
    }
}

QCoro::Task<void> IPCCoreTransport::close() {
    closeNow();
    co_return;
}

void IPCCoreTransport::closeNow() {
    if (m_closed) {
        return;
    }
    m_closed = true;
    m_subscription.cancel();
    m_subscription = {};
    m_listener = nullptr;
    m_pending.clear();
    m_host.stopServer();
    failForGood(m_ready, "The IPC server was closed");
    failForGood(m_connected, "The IPC server was closed");
}

} // namespace app
