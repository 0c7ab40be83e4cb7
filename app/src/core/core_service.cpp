#include "core/core_service.h"

#include "common/async/future.h"
#include "common/base/utils.h"
#include "common/data/string_ext.h"
#include "common/log/log.h"
#include "common/log/redaction.h"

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

QString trimEnd(const QString& text) {
    qsizetype end = text.size();
    while (end > 0 && text.at(end - 1).isSpace()) {
        --end;
    }
    return text.left(end);
}

} // namespace

QCoro::Task<void> waitForCoreConnectionOrRollback(Completer<> connected,
                                                  std::function<QCoro::Task<void>()> rollback,
                                                  std::chrono::milliseconds limit,
                                                  TimerSource& timers) {
    const bool completed = co_await waitForSignal(connected, limit, timers);
    if (completed) {
        co_return;
    }
    try {
        co_await rollback();
    } catch (const std::exception& error) {
        logWarning(QStringLiteral("Unable to roll back a timed-out core start: ") +
                   errorText(error));
    }
    throw connectFailure();
}

void CoreService::ChildDeleter::operator()(QProcess* process) const {
    process->disconnect();
    if (process->state() != QProcess::NotRunning) {
        process->kill();
        process->waitForFinished(5000);
    }
    delete process;
}

CoreService::CoreService(QString pipeName, Options options, IpcHostLib& lib)
    : m_options(std::move(options))
    , m_timers(m_options.timers ? m_options.timers : &systemTimerSource())
    , m_lib(lib)
    , m_transport(std::move(pipeName), lib) {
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
        co_await m_transport.init();
    } catch (...) {
        if (*alive) {
            m_setUp.completeError(std::current_exception());
        }
        co_return;
    }
    if (!*alive) {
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
        QStringDecoder decoder(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
        const QString text = decoder.decode(payload);
        if (decoder.hasError()) {
            throw FormatError("The core's message is not valid UTF-8");
        }
        const ActionResult reply = co_await commonToJSON<ActionResult>(text.trimmed());
        if (*alive) {
            handleResult(reply);
        }
    } catch (const std::exception& error) {
        if (*alive) {
            logError(QStringLiteral("Failed to parse transport data: ") + errorText(error));
        }
    }
}

void CoreService::handleResult(const ActionResult& reply) {
    const bool isEvent = reply.id && reply.id->isEmpty();
    if (isEvent) {
        // Error-coded or malformed events are dropped without a word.
        if (reply.code != ResultType::success || !reply.data.json().is_object()) {
            return;
        }
        try {
            emitEvent(fromJsonValue<CoreEvent>(reply.data.json()));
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
            handle.complete(CoreReply{Json(), normalizeCoreActionFailure(detail)});
        } else {
            handle.complete(CoreReply{reply.data.json(), std::nullopt});
        }
        return;
    }
    if (reply.code == ResultType::error) {
        handle.completeError(std::make_exception_ptr(
            CoreActionFailure(normalizeCoreActionFailure(reply.data.json()))));
        return;
    }
    handle.complete(CoreReply{reply.data.json(), std::nullopt});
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
        auto sendLater = [](Completer<> connected, Handle waiting, QString message,
                            std::weak_ptr<bool> alive,
                            IPCCoreTransport* transport) -> QCoro::Task<void> {
            try {
                co_await connected;
            } catch (...) {
                co_return;
            }
            const auto live = alive.lock();
            if (live && *live && !waiting.isCompleted()) {
                transport->send(message);
            }
        };
        sendLater(m_transport.connectedSignal(), handle, text, m_alive, &m_transport);
    }

    auto pending = m_pending;
    auto cleanUp = [pending, id, handle]() mutable {
        handle.safeCompleter();
        pending->remove(id);
    };
    auto onTimeout = []() -> std::optional<CoreReply> { return std::nullopt; };
    auto waitReply = [](Handle waiting) -> QCoro::Task<std::optional<CoreReply>> {
        co_return co_await waiting;
    };
    auto limited = withTimeout<std::optional<CoreReply>>(waitReply(handle), std::move(cleanUp),
                                                         std::move(onTimeout), timeout, *m_timers);
    co_return co_await std::move(limited);
}

void CoreService::sendMessage(QString text) {
    if (m_transport.isCompleted()) {
        m_transport.send(text);
        return;
    }
    auto sendLater = [](Completer<> connected, QString message, std::weak_ptr<bool> alive,
                        IPCCoreTransport* transport) -> QCoro::Task<void> {
        try {
            co_await connected;
        } catch (...) {
            co_return;
        }
        const auto live = alive.lock();
        if (live && *live) {
            transport->send(message);
        }
    };
    sendLater(m_transport.connectedSignal(), std::move(text), m_alive, &m_transport);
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
    co_await ready();
    if (m_child) {
        co_await shutdown(false);
    }
    const bool throughHelper = co_await startThroughHelper();
    if (throughHelper) {
        startLog();
        co_return;
    }
    co_await startDirectly();
    startLog();
}

QCoro::Task<bool> CoreService::startThroughHelper() {
    const auto helper = m_options.helper;
    if (!helper) {
        co_return false;
    }
    const bool answered = co_await helper->ping();
    if (!answered) {
        co_return false;
    }
    // The helper starts its own copy of the core, whose process id we cannot know: the peer
    // check falls back to the uid.
    m_lib.setExpectedPeerPid(std::nullopt);
    const bool accepted = co_await helper->startCore(m_options.corePath, m_lib.serverPath());
    if (!accepted) {
        co_return false;
    }
    auto rollback = [this, helper]() -> QCoro::Task<void> {
        const auto alive = m_alive;
        co_await helper->stopCore();
        if (*alive) {
            m_transport.disconnected();
        }
    };
    co_await waitForCoreConnectionOrRollback(m_transport.connectedSignal(), rollback,
                                             m_options.connectLimit, *m_timers);
    co_return true;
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
    std::unique_ptr<QProcess, ChildDeleter> process(new QProcess());
    process->setProcessChannelMode(QProcess::SeparateChannels);
    process->setInputChannelMode(QProcess::ManagedInputChannel);
    watchOutput(process.get());
    process->start(m_options.corePath, {m_lib.serverPath()});
    // The peer check admits only this child; the id is known as soon as the fork is done, before
    // the event loop can take the child's connection.
    const qint64 pid = process->processId();
    m_lib.setExpectedPeerPid(pid > 0 ? std::optional<qint64>(pid) : std::nullopt);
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
    const bool started = co_await startOutcome;
    if (!*alive) {
        co_return;
    }
    if (!started) {
        logError(QStringLiteral("Failed to start core process: ") + process->errorString());
        m_lib.setExpectedPeerPid(std::nullopt);
        co_await crashReport();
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
    const int result = co_await outcome;
    if (!*alive) {
        co_return;
    }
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
    m_lib.setExpectedPeerPid(std::nullopt);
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
        co_await helper->stopCore();
        if (!*alive) {
            co_return false;
        }
    }
    m_transport.disconnected();
    dropChild();
    endPending();
    if (waitForDisconnect) {
        co_return co_await disconnected;
    }
    co_return true;
}

QCoro::Task<bool> CoreService::destroy() {
    co_await shutdown(false);
    co_await m_transport.close();
    co_return true;
}

void CoreService::onCoreDisconnected() {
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
        QString logs = sanitizeDiagnosticText(co_await helper->coreLogs()).trimmed();
        if (!*alive) {
            co_return;
        }
        if (!logs.isEmpty()) {
            logWarning(QStringLiteral("Windows helper core diagnostics:\n") +
                       logs.right(kMaxHelperDiagnostics));
        }
    }
    emitEvent(CoreEvent{CoreEventType::crash, Json("core done")});
}

} // namespace app
