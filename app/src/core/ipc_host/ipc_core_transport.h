#pragma once

#include "common/async/completer.h"
#include "core/ipc_host/ipc_host.h"

#include <QByteArray>
#include <QCoroTask>
#include <QString>
#include <deque>
#include <functional>

namespace app {

// The frames of the pipe server of one pipe turned into what the core service needs: a ready
// signal, a connected signal, the stream of the core's messages and a disconnect callback.
class IPCCoreTransport {
public:
    using DataListener = std::function<void(const QByteArray&)>;

    explicit IPCCoreTransport(QString pipeName, IpcHost& host = IpcHost::instance());
    IPCCoreTransport(const IPCCoreTransport&) = delete;
    IPCCoreTransport& operator=(const IPCCoreTransport&) = delete;
    ~IPCCoreTransport();

    const QString& pipeName() const { return m_pipeName; }
    // Starts the pipe server and waits until it listens.
    QCoro::Task<void> init();
    // The one listener of the data stream; payloads that came before it are handed over first.
    void setDataListener(DataListener listener);
    // Sends the text to the core without waiting; a failure is logged.
    void send(const QString& text);
    // Marks the core gone: a completed connected signal is replaced by an open one (not once
    // closed).
    void disconnected();
    // Stops the pipe server for good: the data stream ends, and the ready and connected signals
    // fail, now and for whoever asks later, so that nobody is left waiting on a closed transport
    // (to be woken when it is destroyed, after the state the waiter reads may have gone).
    QCoro::Task<void> close();
    // The same, for a caller that cannot wait (the process's last teardown).
    void closeNow();
    bool isClosed() const { return m_closed; }
    void setDisconnectCallback(std::function<void()> callback) {
        m_onDisconnect = std::move(callback);
    }

    // Completes when the core has connected; replaced after each disconnection.
    Completer<> connectedSignal() const { return m_connected; }
    // Whether the core is connected now (never once closed, whose signal has failed).
    bool isCompleted() const { return !m_closed && m_connected.isCompleted(); }
    // The frame handler, public so that tests can feed frames of their choosing.
    void handleFrame(const QByteArray& frame);

private:
    QString m_pipeName;
    IpcHost& m_host;
    IpcHost::FrameSubscription m_subscription;
    Completer<> m_ready;
    Completer<> m_connected;
    std::function<void()> m_onDisconnect;
    DataListener m_listener;
    std::deque<QByteArray> m_pending;
    bool m_closed = false;
};

} // namespace app
