#include "core/core_service.h"

#include "common/async/future.h"
#include "common/base/utils.h"
#include "common/data/string_ext.h"
#include "common/log/log.h"
#include "common/log/redaction.h"
#include "platform/socket_owner.h"

#include <QPointer>
#include <QProcess>
#include <QStringDecoder>
#include <QTimer>

namespace app {

namespace {

constexpr int kMaxHelperDiagnostics = 8192;

QString methodText(ActionMethod method) {
    return enumName(method);
}

StateError connectFailure() {
    return StateError("Core failed to connect within 12 seconds");
}

// Splits a stream into lines at "\n", keeping the unfinished last piece for the next chunk.
struct LineSplitter {
    QStringDecoder decoder{QStringDecoder::Utf8};
    QString rest;
};

void logStdoutLine(const QString& line) {
    const QString cleaned = sanitizeDiagnosticText(line);
    if (!cleaned.isEmpty()) {
        logInfo(QStringLiteral("[CORE stdout] ") + cleaned);
    }
}

StateError serviceGone() {
    return StateError("The core service is gone");
}

// What an awaited step ended with, unless the service went meanwhile: then serviceGone().
void resumeAlive(const std::shared_ptr<bool>& alive, const std::exception_ptr& failure) {
    if (!*alive) {
        throw serviceGone();
    }
    if (failure) {
        std::rethrow_exception(failure);
    }
}

// The one liveness rule of the service: each of its coroutines awaits through this, so that one
// whose service went while it waited ends with serviceGone() and touches nothing of it.
template <class T>
QCoro::Task<T> unlessGone(std::shared_ptr<bool> alive, QCoro::Task<T> task) {
    std::exception_ptr failure;
    if constexpr (std::is_void_v<T>) {
        try {
            co_await std::move(task);
        } catch (...) {
            failure = std::current_exception();
        }
        resumeAlive(alive, failure);
    } else {
        std::optional<T> value;
        try {
            value = co_await std::move(task);
        } catch (...) {
            failure = std::current_exception();
        }
        resumeAlive(alive, failure);
        co_return std::move(*value);
    }
}

template <class T>
QCoro::Task<T> unlessGone(std::shared_ptr<bool> alive, Completer<T> signal) {
    auto wait = [](Completer<T> awaited) -> QCoro::Task<T> { co_return co_await awaited; };
    if constexpr (std::is_void_v<T>) {
        co_await unlessGone(std::move(alive), wait(std::move(signal)));
    } else {
        co_return co_await unlessGone(std::move(alive), wait(std::move(signal)));
    }
}

QString trimEnd(const QString& text) {
    qsizetype end = text.size();
    while (end > 0 && text.at(end - 1).isSpace()) {
        --end;
    }
    return text.left(end);
}

// Sends once the core is connected, if the service is still alive and the sender still wants it
// sent then: a request that a dropped channel or a shutdown ended never reaches the next core.
QCoro::Task<void> sendOnceConnected(Completer<> connected, QString message,
                                    std::weak_ptr<bool> alive, IPCCoreTransport* transport,
                                    std::function<bool()> wanted) {
    try {
        co_await connected;
    } catch (...) {
        co_return;
    }
    const auto live = alive.lock();
    if (live && *live && wanted()) {
        transport->send(message);
    }
}

// Hands the request's answer (or its failure) to whoever waits for the outcome, unless the limit
// gave it already.
QCoro::Task<void> forwardReply(Completer<std::shared_ptr<CoreReply>> handle,
                               Completer<std::shared_ptr<CoreReply>> outcome) {
    try {
        std::shared_ptr<CoreReply> reply = co_await handle;
        if (!outcome.isCompleted()) {
            outcome.complete(std::move(reply));
        }
    } catch (...) {
        if (!outcome.isCompleted()) {
            outcome.completeError(std::current_exception());
        }
    }
}

} // namespace

void CoreService::ParseFailures::failure(const QString& error) {
    if (m_repeats++ == 0) {
        logError(QStringLiteral("Failed to parse transport data: ") + error);
    } else {
        m_last = error;
    }
}

void CoreService::ParseFailures::settle() {
    if (m_repeats > 1) {
        logError(QStringLiteral("Failed to parse transport data: %1 more messages, the last: %2")
                     .arg(m_repeats - 1)
                     .arg(m_last));
    }
    m_repeats = 0;
    m_last.clear();
}

void CoreService::ChildDeleter::operator()(QProcess* process) const {
    process->disconnect();
    if (process->state() != QProcess::NotRunning) {
        process->kill();
        process->waitForFinished(5000);
    }
    delete process;
}

CoreService::CoreService(QString pipeName, Options options, IpcHost& host)
    : m_options(std::move(options))
    , m_timers(m_options.timers ? m_options.timers : &systemTimerSource())
    , m_host(host)
    , m_transport(std::move(pipeName), host) {
    setUp();
}

CoreService::~CoreService() {
    *m_alive = false;
    m_transport.setDisconnectCallback(nullptr);
    m_transport.setDataListener(nullptr);
    m_child.reset();
    endPending();
    if (!m_disconnected.isCompleted()) {
        m_disconnected.complete(false);
    }
    if (!m_setUp.isCompleted()) {
        m_setUp.completeError(std::make_exception_ptr(StateError("The core service is gone")));
    }
}

QCoro::Task<void> CoreService::setUp() {
    const auto alive = m_alive;
    try {
        co_await unlessGone(alive, m_transport.init());
    } catch (...) {
        if (*alive) {
            m_setUp.completeError(std::current_exception());
        }
        co_return;
    }
    m_transport.setDisconnectCallback([this] { onCoreDisconnected(); });
    m_transport.setDataListener([this](const QByteArray& payload) { receive(payload); });
    m_setUp.complete();
}

QCoro::Task<void> CoreService::ready() {
    const Completer<> setUp = m_setUp;
    co_await setUp;
}

QCoro::Task<void> CoreService::receive(QByteArray payload) {
    const auto alive = m_alive;
    try {
        ActionResult reply = co_await unlessGone(alive, decodeCoreMessage(std::move(payload)));
        m_parseFailures.settle();
        handleResult(std::move(reply));
    } catch (const std::exception& error) {
        if (*alive) {
            m_parseFailures.failure(errorText(error));
        }
    }
}

QCoro::Task<ActionResult> decodeCoreMessage(QByteArray payload) {
    // The core writes UTF-8 JSON, which is read as it came. Anything else (bytes that are not
    // UTF-8, a byte-order mark or white space beyond ASCII around the text) goes the way through
    // QString, which decodes, trims and fails as it always has.
    if (payload.isValidUtf8()) {
        const QByteArrayView body = QByteArrayView(payload).trimmed();
        if (body.isEmpty() || (uchar(body.front()) < 0x80 && uchar(body.back()) < 0x80)) {
            co_return co_await utf8ToJSON<ActionResult>(std::move(payload).trimmed());
        }
    }
    QStringDecoder decoder(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    const QString text = decoder.decode(payload);
    if (decoder.hasError()) {
        throw FormatError("The core's message is not valid UTF-8");
    }
    co_return co_await commonToJSON<ActionResult>(text.trimmed());
}

void CoreService::handleResult(ActionResult reply) {
    const bool isEvent = reply.id && reply.id->isEmpty();
    if (isEvent) {
        // Error-coded or malformed events are dropped without a word.
        if (reply.code != ResultType::success || !reply.data.json().is_object()) {
            return;
        }
        try {
            emitEvent(fromJsonValue<CoreEvent>(std::move(reply.data.json())));
        } catch (...) {
        }
        return;
    }
    if (!reply.id) {
        return;
    }
    const auto it = m_pending->constFind(*reply.id);
    if (it == m_pending->constEnd() || it->isCompleted()) {
        return;
    }
    Handle handle = *it;
    if (reply.method == ActionMethod::getConfig) {
        if (reply.code == ResultType::error) {
            // The caller gets the user's text; the core's own, with its line and column, is
            // kept in the log.
            const Json& detail = reply.data.json();
            logWarning(
                QStringLiteral("The core cannot read the profile: ") +
                (detail.is_string() ? toQ(detail.get<std::string>()) : toQ(dumpJson(detail))));
            handle.complete(
                std::make_shared<CoreReply>(CoreReply{Json(), normalizeCoreActionFailure(detail)}));
        } else {
            handle.complete(
                std::make_shared<CoreReply>(CoreReply{std::move(reply.data.json()), std::nullopt}));
        }
        return;
    }
    if (reply.code == ResultType::error) {
        handle.completeError(std::make_exception_ptr(
            CoreActionFailure(normalizeCoreActionFailure(reply.data.json()))));
        return;
    }
    // Moved on: a reply can be a whole profile or thousands of proxies.
    handle.complete(
        std::make_shared<CoreReply>(CoreReply{std::move(reply.data.json()), std::nullopt}));
}

void CoreService::emitEvent(CoreEvent event) {
    if (!m_options.onEvent) {
        return;
    }
    QTimer::singleShot(0, [alive = std::weak_ptr<bool>(m_alive), this, event = std::move(event)] {
        const auto live = alive.lock();
        if (live && *live && m_options.onEvent) {
            m_options.onEvent(event);
        }
    });
}

QCoro::Task<std::optional<CoreReply>> CoreService::invoke(ActionMethod method, Json data,
                                                          Timeout timeout) {
    if (m_closed) {
        co_return std::nullopt;
    }
    const QString id = methodText(method) + QLatin1Char('#') + Utils::id();
    Handle handle;
    m_pending->insert(id, handle);
    Action action{method, JsonContent(std::move(data)), id};
    const QString text = toQ(dumpJson(toJsonValue(action)));

    // Sent as soon as the core is connected, but only while the request still waits: a request
    // that a dropped channel or a shutdown ended never reaches the next core.
    if (m_transport.isCompleted()) {
        m_transport.send(text);
    } else {
        sendOnceConnected(m_transport.connectedSignal(), text, m_alive, &m_transport,
                          [handle] { return !handle.isCompleted(); });
    }

    // The answer within the limit, else nothing; the request's entry stays 300 ms past the limit,
    // so that a late answer still finds it and is dropped. An answer in time ends the entry at
    // once: a run of thousands of requests leaves no timer per request behind in the event loop.
    auto pending = m_pending;
    TimerSource& timers = *m_timers;
    Completer<std::shared_ptr<CoreReply>> outcome;
    const auto expired = std::make_shared<bool>(false);
    const TimerSource::TimerId deadline =
        timers.start(timeout.value_or(kDefaultTimeout),
                     [outcome, expired, pending, id, handle, &timers]() mutable {
                         *expired = true;
                         if (!outcome.isCompleted()) {
                             outcome.complete(nullptr);
                         }
                         timers.start(kLateCleanupDelay, [pending, id, handle]() mutable {
                             handle.safeCompleter();
                             pending->remove(id);
                         });
                     });
    forwardReply(handle, outcome);
    std::shared_ptr<CoreReply> reply;
    try {
        reply = co_await outcome;
    } catch (...) {
        if (!*expired) {
            timers.cancel(deadline);
            pending->remove(id);
        }
        throw;
    }
    if (!*expired) {
        timers.cancel(deadline);
        pending->remove(id);
    }
    if (!reply) {
        co_return std::nullopt;
    }
    // The reply is taken, not copied: a handle still held elsewhere keeps an empty shell instead
    // of the whole answer.
    co_return std::optional<CoreReply>(std::move(*reply));
}

void CoreService::sendMessage(QString text) {
    if (m_closed) {
        return;
    }
    if (m_transport.isCompleted()) {
        m_transport.send(text);
        return;
    }
    sendOnceConnected(m_transport.connectedSignal(), std::move(text), m_alive, &m_transport,
                      [] { return true; });
}

void CoreService::endPending() {
    const auto handles = m_pending->values();
    for (Handle handle : handles) {
        handle.safeCompleter();
    }
}

QCoro::Task<QString> CoreService::preload() {
    co_await start();
    co_return QString();
}

QCoro::Task<void> CoreService::start() {
    if (m_closed) {
        throw StateError("The core channel is closed");
    }
    const auto alive = m_alive;
    co_await unlessGone(alive, ready());
    if (m_closed) {
        throw StateError("The core channel is closed");
    }
    if (m_child) {
        co_await unlessGone(alive, shutdown(false));
    }
    const bool throughHelper = co_await unlessGone(alive, startThroughHelper());
    if (!throughHelper) {
        co_await unlessGone(alive, startDirectly());
    }
    startLog();
}

void CoreService::expectCore(std::optional<qint64> pid) {
    // Whoever was connected is dropped: a client that came before this start is never the core
    // it waits for, so neither it nor a connected signal it left counts.
    m_host.expectPeer(pid);
    m_transport.disconnected();
}

QCoro::Task<bool> CoreService::startThroughHelper() {
    const auto helper = m_options.helper;
    if (!helper) {
        co_return false;
    }
    const auto alive = m_alive;
    const bool answered = co_await unlessGone(alive, helper->ping());
    if (m_closed) {
        throw StateError("The core channel is closed");
    }
    if (!answered) {
        co_return false;
    }
    // The helper starts its own copy of the core and names the process in its answer; a
    // connection that comes before the answer waits for it.
    expectCore(std::nullopt);
    const std::optional<qint64> pid =
        co_await unlessGone(alive, helper->startCore(m_options.corePath, m_host.serverPath()));
    // The hub proved it holds the secret; still, only a process of the helper's user (root) is
    // its core.
    const std::optional<uint> user = pid ? platform::processUser(*pid) : std::nullopt;
    if (!pid || user != m_options.helperUser) {
        if (pid) {
            logWarning(QStringLiteral("The helper named process %1, which does not run as its "
                                      "user; the core starts as ours")
                           .arg(*pid));
        }
        m_host.refusePeers();
        // A hub that started a core without naming it may have one running: it goes, so that
        // the core started next is the only one.
        co_await unlessGone(alive, helper->stopCore());
        co_return false;
    }
    m_host.admitPeer(*pid, m_options.helperUser);
    const bool connected = co_await unlessGone(
        alive, waitForSignal(m_transport.connectedSignal(), m_options.connectLimit, *m_timers));
    if (connected) {
        co_return true;
    }
    // The helper's core never called back (a helper that cannot reach our socket, or a core that
    // hangs): it is stopped through the hub, and the core starts as ours in its place, so that
    // the connect still works, without the helper.
    logWarning(
        QStringLiteral("The helper's core did not connect in time; the core starts as ours"));
    co_await unlessGone(alive, helper->stopCore());
    m_transport.disconnected();
    m_host.refusePeers();
    if (m_closed) {
        throw StateError("The core channel is closed");
    }
    co_return false;
}

void CoreService::watchOutput(QProcess* process) {
    auto out = std::make_shared<LineSplitter>();
    QObject::connect(process, &QProcess::readyReadStandardOutput, process, [process, out] {
        out->rest += out->decoder.decode(process->readAllStandardOutput());
        if (out->decoder.hasError()) {
            logWarning(QStringLiteral("[CORE stdout] stream error: ") +
                       sanitizeDiagnosticText(u"the output is not valid UTF-8"));
            out->decoder.resetState();
        }
        qsizetype newline;
        while ((newline = out->rest.indexOf(QLatin1Char('\n'))) >= 0) {
            logStdoutLine(trimEnd(out->rest.left(newline)));
            out->rest.remove(0, newline + 1);
        }
    });
    QObject::connect(process, &QProcess::readyReadStandardError, process, [process] {
        const QString text = QString::fromUtf8(process->readAllStandardError());
        if (!text.isEmpty()) {
            logWarning(text);
        }
    });
    QObject::connect(process, &QProcess::finished, process, [process, out] {
        out->rest += out->decoder.decode(process->readAllStandardOutput());
        const QString last = out->rest.trimmed();
        out->rest.clear();
        if (!last.isEmpty()) {
            logStdoutLine(last);
        }
    });
}

QCoro::Task<void> CoreService::startDirectly() {
    if (m_closed) {
        throw StateError("The core channel is closed");
    }
    std::unique_ptr<QProcess, ChildDeleter> process(new QProcess());
    process->setProcessChannelMode(QProcess::SeparateChannels);
    process->setInputChannelMode(QProcess::ManagedInputChannel);
    watchOutput(process.get());
    process->start(m_options.corePath, {m_host.serverPath()});
    // The peer check admits only this child; the id is known as soon as the fork is done, before
    // the event loop can take the child's connection.
    const qint64 pid = process->processId();
    if (pid > 0) {
        expectCore(pid);
    } else {
        m_host.refusePeers();
    }
    const auto alive = m_alive;
    // Started, or failed to start: whichever the process reports first.
    Completer<bool> startOutcome;
    QObject::connect(process.get(), &QProcess::started, process.get(), [startOutcome]() mutable {
        if (!startOutcome.isCompleted()) {
            startOutcome.complete(true);
        }
    });
    QObject::connect(process.get(), &QProcess::errorOccurred, process.get(),
                     [startOutcome](QProcess::ProcessError error) mutable {
                         if (error == QProcess::FailedToStart && !startOutcome.isCompleted()) {
                             startOutcome.complete(false);
                         }
                     });
    if (process->state() == QProcess::Running) {
        startOutcome.complete(true);
    } else if (process->state() == QProcess::NotRunning) {
        startOutcome.complete(false);
    }
    const bool started = co_await unlessGone(alive, startOutcome);
    if (!started) {
        logError(QStringLiteral("Failed to start core process: ") + process->errorString());
        m_host.refusePeers();
        co_await unlessGone(alive, crashReport());
        throw StateError("Unable to start the core process");
    }
    QProcess* raw = process.get();
    m_child = std::move(process);

    // The first of three outcomes: connected, exited (with its code) or the limit.
    constexpr int kConnected = std::numeric_limits<int>::min();
    constexpr int kTimedOut = kConnected + 1;
    Completer<int> outcome;
    const auto exited =
        QObject::connect(raw, &QProcess::finished, raw, [outcome](int code) mutable {
            if (!outcome.isCompleted()) {
                outcome.complete(code);
            }
        });
    QObject::connect(raw, &QProcess::finished, raw, [this, raw, alive](int code) {
        if (*alive && m_child.get() == raw) {
            logError(QStringLiteral("Core process exited unexpectedly with code %1").arg(code));
            dropChild();
        }
    });
    auto waitConnected = [](Completer<> connected, Completer<int> done,
                            std::chrono::milliseconds limit,
                            TimerSource* timers) -> QCoro::Task<void> {
        bool ok = false;
        try {
            ok = co_await waitForSignal(connected, limit, *timers);
        } catch (...) {
        }
        if (!done.isCompleted()) {
            done.complete(ok ? kConnected : kTimedOut);
        }
    };
    waitConnected(m_transport.connectedSignal(), outcome, m_options.connectLimit, m_timers);
    const int result = co_await unlessGone(alive, outcome);
    QObject::disconnect(exited);
    if (result == kConnected) {
        co_return;
    }
    if (result != kTimedOut) {
        logError(QStringLiteral("Core exited before IPC connection with code %1").arg(result));
    }
    if (m_child.get() == raw) {
        dropChild();
    }
    throw connectFailure();
}

void CoreService::dropChild() {
    m_host.refusePeers();
    if (!m_child) {
        return;
    }
    // The finished handlers may be running: let the event loop delete the process.
    QProcess* process = m_child.release();
    process->disconnect();
    if (process->state() != QProcess::NotRunning) {
        process->kill();
        process->waitForFinished(5000);
    }
    process->deleteLater();
}

size_t CoreService::openRequestCount() const {
    return size_t(std::count_if(m_pending->cbegin(), m_pending->cend(),
                                [](const Handle& handle) { return !handle.isCompleted(); }));
}

std::optional<qint64> CoreService::childPid() const {
    if (!m_child) {
        return std::nullopt;
    }
    return m_child->processId();
}

QCoro::Task<bool> CoreService::shutdown(bool waitForDisconnect) {
    if (!m_disconnected.isCompleted()) {
        m_disconnected.complete(false);
    }
    m_disconnected = Completer<bool>();
    const Completer<bool> disconnected = m_disconnected;
    const auto alive = m_alive;
    if (const auto helper = m_options.helper) {
        co_await unlessGone(alive, helper->stopCore());
    }
    // Without a connected core no disconnection will be reported: there is nothing to wait for.
    const bool connected = m_transport.isCompleted();
    m_transport.disconnected();
    dropChild();
    endPending();
    if (waitForDisconnect && (connected || disconnected.isCompleted())) {
        co_return co_await unlessGone(alive, disconnected);
    }
    co_return true;
}

QCoro::Task<bool> CoreService::destroy() {
    if (m_closed) {
        co_return true;
    }
    m_closed = true;
    const auto alive = m_alive;
    co_await unlessGone(alive, shutdown(false));
    close();
    co_return true;
}

void CoreService::close() {
    m_closed = true;
    dropChild();
    m_transport.closeNow();
    endPending();
    if (!m_disconnected.isCompleted()) {
        m_disconnected.complete(false);
    }
}

void CoreService::onCoreDisconnected() {
    m_parseFailures.settle();
    // Nothing that was asked of the core that went is answered now, nor sent to the next one.
    endPending();
    crashReport();
    if (!m_disconnected.isCompleted()) {
        m_disconnected.complete(true);
    }
}

QCoro::Task<void> CoreService::crashReport() {
    const auto alive = m_alive;
    if (const auto helper = m_options.helper) {
        const QString logs =
            sanitizeDiagnosticText(co_await unlessGone(alive, helper->coreLogs())).trimmed();
        if (!logs.isEmpty()) {
            logWarning(QStringLiteral("TUN helper core diagnostics:\n") +
                       logs.right(kMaxHelperDiagnostics));
        }
    }
    emitEvent(CoreEvent{CoreEventType::crash, Json("core done")});
}

} // namespace app
