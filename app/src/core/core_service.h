#pragma once

#include "core/core_handler.h"
#include "core/helper_hub_client.h"
#include "core/ipc_host/ipc_core_transport.h"

#include <QHash>
#include <QString>
#include <chrono>
#include <functional>
#include <memory>

class QProcess;

namespace app {

// The owner of the channel to the proxy core: the transport on this process's pipe, the core
// process (through the helper's hub when it runs and proves the install's secret, else, and
// whenever that road fails, a child of ours), requests with ids matched to their replies, and the
// events the core pushes.
class CoreService : public CoreHandlerInterface {
public:
    struct Options {
        // The core executable; started with the socket path as its only argument.
        QString corePath;
        // The helper's hub, when one may be running.
        std::shared_ptr<HelperHubClient> helper;
        // Whom the helper's core runs as: a process the hub names is admitted only as this user.
        uint helperUser = 0;
        // Receives each pushed event, and the crash event after every disconnection, from the
        // event loop (never inside the call that produced it).
        std::function<void(const CoreEvent&)> onEvent;
        TimerSource* timers = nullptr; // the event loop's timers when none is given
        std::chrono::milliseconds connectLimit{12'000};
    };

    // Starts the pipe server (without waiting for it).
    CoreService(QString pipeName, Options options, IpcHost& host = IpcHost::instance());
    ~CoreService() override;

    // Waits until the pipe server listens (construction started it).
    QCoro::Task<void> ready();

    Completer<> completer() const override { return m_transport.connectedSignal(); }
    QCoro::Task<std::optional<CoreReply>> invoke(ActionMethod method, Json data,
                                                 Timeout timeout) override;
    QCoro::Task<QString> preload() override;
    QCoro::Task<bool> shutdown(bool waitForDisconnect) override;
    // Closes the channel for good: from its start no request is sent (each gives no result at
    // once), no core is started and nothing is left waiting on the channel, so that destroying
    // the service later wakes nobody.
    QCoro::Task<bool> destroy() override;
    // What destroy() leaves, at once and without asking the helper: for the process's teardown
    // when the exit could not run destroy() (ending the event loop outright). Kills a child core.
    void close();
    bool isClosed() const { return m_closed; }

    // Starts the core and waits until it has connected; fails with a StateError otherwise.
    QCoro::Task<void> start();
    // Sends a text once the core is connected, however long that takes.
    void sendMessage(QString text);
    // Takes one decoded reply.
    void handleResult(ActionResult reply);

    // The child process's id, when the core runs as our child.
    std::optional<qint64> childPid() const;
    // Requests still waiting for their reply.
    size_t openRequestCount() const;
    IPCCoreTransport& transport() { return m_transport; }

protected:
    TimerSource& timers() override { return *m_timers; }

private:
    // Shared, so that a reply (a whole profile, thousands of proxies) is never copied on its way
    // and the one waiter can take it; none when the request ended without one.
    using Handle = Completer<std::shared_ptr<CoreReply>>;
    struct ChildDeleter {
        void operator()(QProcess* process) const;
    };
    // Unreadable messages in a row: the first is logged, the rest once with a count when a
    // readable one comes or the core goes, so that a peer sending garbage cannot flood the log.
    class ParseFailures {
    public:
        void failure(const QString& error);
        void settle();

    private:
        int64_t m_repeats = 0;
        QString m_last;
    };

    QCoro::Task<void> setUp();
    QCoro::Task<void> receive(QByteArray payload);
    // False when the core is to start as ours: no hub proved itself, it named no core of its
    // user, or its core did not connect in time (then stopped through the hub).
    QCoro::Task<bool> startThroughHelper();
    QCoro::Task<void> startDirectly();
    // Admits only the core about to connect (when its id is not known yet, the one the helper's
    // answer names).
    void expectCore(std::optional<qint64> pid);
    void watchOutput(QProcess* process);
    void onCoreDisconnected();
    QCoro::Task<void> crashReport();
    void emitEvent(CoreEvent event);
    void endPending();
    // Ends the child process, if any, and admits no peer until the next start.
    void dropChild();

    Options m_options;
    TimerSource* m_timers;
    IpcHost& m_host;
    IPCCoreTransport m_transport;
    std::shared_ptr<QHash<QString, Handle>> m_pending = std::make_shared<QHash<QString, Handle>>();
    Completer<bool> m_disconnected;
    Completer<> m_setUp;
    std::unique_ptr<QProcess, ChildDeleter> m_child;
    ParseFailures m_parseFailures;
    bool m_closed = false;
    // Coroutines and queued calls that outlive the service check this first.
    std::shared_ptr<bool> m_alive = std::make_shared<bool>(true);
};

// One message of the core as the channel delivers it (UTF-8 JSON, white space around it) read
// into a reply; large messages are read in a worker. Fails with FormatError or JsonReadError.
QCoro::Task<ActionResult> decodeCoreMessage(QByteArray payload);

} // namespace app
