/*
 * Carries events from the core to the client's listeners and decides which core errors are worth a
 * notification. Sent events wait in a queue and are handed out by a later turn of the event loop,
 * where each is decoded in full before a listener sees it. The state here has no locks, so
 * senders, listeners and the profile work counter belong on one thread. A separate limiter runs
 * recovery attempts, letting callers join one in progress and refusing a new one too soon after
 * the last.
 */
#include "core/core_events.h"

#include "common/base/errors.h"
#include "common/data/json.h"
#include "common/log/log.h"
#include "core/core_handler.h"
#include "core/user_error_message.h"
#include "l10n/l10n.h"

#include <QMetaObject>
#include <QObject>

namespace app {

namespace {

// Raised and lowered by runHostedAutomaticProfileWork. It is a count and not a flag because runs
// can overlap: with two running, the end of one leaves 1 and errors stay quiet.
int g_hostedProfileWork = 0;

// The shape is checked first, so wrong data ends as a FormatError that dispatchQueued logs, and
// the record's own decoder sees objects only.
template <class R>
R decodeObject(const Json& data) {
    if (!data.is_object()) {
        throw FormatError(QStringLiteral("Expected an object"));
    }
    return recordFromJson<R>(data);
}

QString decodeText(const Json& data) {
    if (!data.is_string()) {
        throw FormatError(QStringLiteral("Expected a text"));
    }
    return QString::fromStdString(data.get<std::string>());
}

} // namespace

// The context object belongs to the thread that constructs the manager, and queued calls run on
// that thread.
CoreEventManager::CoreEventManager()
    : m_context(std::make_unique<QObject>()) {}

// Defined here because the header only declares QObject, and unique_ptr needs the full type to
// delete it. Destroying the context also discards a queued call, so its captured pointer is not
// used afterwards.
CoreEventManager::~CoreEventManager() = default;

void CoreEventManager::sendEvent(CoreEvent event) {
    m_queue.push_back(std::move(event));
    // One queued call empties the whole queue, so three events sent in a row schedule a single
    // pass.
    if (m_scheduled) {
        return;
    }
    m_scheduled = true;
    QMetaObject::invokeMethod(
        m_context.get(), [this] { dispatchQueued(); }, Qt::QueuedConnection);
}

// The pointer is not owned: a listener must be removed before it is destroyed. One added twice is
// called twice and needs two removals.
void CoreEventManager::addListener(CoreEventListener* listener) {
    m_listeners.push_back(listener);
}

void CoreEventManager::removeListener(CoreEventListener* listener) {
    const auto it = std::find(m_listeners.begin(), m_listeners.end(), listener);
    if (it != m_listeners.end()) {
        m_listeners.erase(it);
    }
}

void CoreEventManager::dispatchQueued() {
    // Cleared before the loop, so an event sent during the pass schedules another call. That call
    // finds the queue empty if this pass has already handled the event.
    m_scheduled = false;
    // Events sent by a listener go behind the ones already queued, in the same pass.
    while (!m_queue.empty()) {
        // Taken out before the dispatch, so a failing event is not tried again and listeners can
        // append to the queue meanwhile.
        const CoreEvent event = std::move(m_queue.front());
        m_queue.pop_front();
        try {
            dispatch(event);
        } catch (const std::exception& e) {
            logWarning(QStringLiteral("Dropped a malformed core event of type %1: %2")
                           .arg(enumName(event.type), errorText(e)));
        }
    }
}

void CoreEventManager::dispatch(const CoreEvent& event) {
    const Json& data = event.data.json();
    // Decoded once, before any listener runs, so a bad event reaches none of them.
    switch (event.type) {
    case CoreEventType::log: {
        const Log log = decodeObject<Log>(data);
        // Loops over a copy of the list, here and in the cases below, so a listener may add or
        // remove entries during its call. One removed meanwhile is still called for this event and
        // must stay alive until it ends.
        for (auto* listener : std::vector(m_listeners)) {
            listener->onLog(log);
        }
        break;
    }
    case CoreEventType::delay: {
        const Delay delay = decodeObject<Delay>(data);
        for (auto* listener : std::vector(m_listeners)) {
            listener->onDelay(delay);
        }
        break;
    }
    case CoreEventType::request: {
        const TrackerInfo info = decodeObject<TrackerInfo>(data);
        for (auto* listener : std::vector(m_listeners)) {
            listener->onRequest(info);
        }
        break;
    }
    case CoreEventType::loaded: {
        const QString name = decodeText(data);
        for (auto* listener : std::vector(m_listeners)) {
            listener->onLoaded(name);
        }
        break;
    }
    case CoreEventType::crash: {
        const QString message = decodeText(data);
        for (auto* listener : std::vector(m_listeners)) {
            listener->onCrash(message);
        }
        break;
    }
    case CoreEventType::geoUpdate: {
        if (!data.is_object()) {
            throw FormatError(QStringLiteral("Expected an object"));
        }
        // "type" and "updating" are required, while "skipped" and "error" may be absent or null.
        // So {"type":"x","updating":true} reaches listeners as x, true, false and no error.
        const auto type = data.find("type");
        const auto updating = data.find("updating");
        if (type == data.end() || !type->is_string()) {
            throw FormatError(QStringLiteral("\"type\" must be a text"));
        }
        if (updating == data.end() || !updating->is_boolean()) {
            throw FormatError(QStringLiteral("\"updating\" must be a boolean"));
        }
        bool skipped = false;
        if (const auto it = data.find("skipped"); it != data.end() && !it->is_null()) {
            if (!it->is_boolean()) {
                throw FormatError(QStringLiteral("\"skipped\" must be a boolean"));
            }
            skipped = it->get<bool>();
        }
        std::optional<QString> error;
        if (const auto it = data.find("error"); it != data.end() && !it->is_null()) {
            if (!it->is_string()) {
                throw FormatError(QStringLiteral("\"error\" must be a text"));
            }
            error = QString::fromStdString(it->get<std::string>());
        }
        const QString typeText = QString::fromStdString(type->get<std::string>());
        for (auto* listener : std::vector(m_listeners)) {
            listener->onGeoUpdate(typeText, updating->get<bool>(), skipped, error);
        }
        break;
    }
    }
}

// The first call constructs the manager and so fixes the thread on which events are delivered.
CoreEventManager& coreEventManager() {
    static CoreEventManager instance;
    return instance;
}

BoundedCoreRecovery::BoundedCoreRecovery(std::function<int64_t()> clock)
    : m_clock(std::move(clock)) {}

QCoro::Task<bool> BoundedCoreRecovery::run(std::function<QCoro::Task<bool>()> attempt) {
    // Tested before the time window, so a caller joins a running attempt even when that attempt
    // has lasted longer than 30 s.
    if (*m_inFlight) {
        const Completer<bool> shared = **m_inFlight;
        co_return co_await shared;
    }
    const int64_t now = m_clock();
    // With a start at 0, a call at 29,999,999 µs is refused and one at 30,000,000 µs may run.
    // Failed attempts count too, because the start is recorded beforehand.
    if (m_lastStart && now - *m_lastStart < kWindowMicros) {
        co_return false;
    }
    m_lastStart = now;
    Completer<bool> outcome;
    *m_inFlight = outcome;
    // A second owner of the slot, so clearing it after the wait does not need the recovery object
    // to be alive still.
    auto slot = m_inFlight;
    bool result = false;
    std::exception_ptr failure;
    try {
        result = co_await attempt();
    } catch (...) {
        failure = std::current_exception();
    }
    // Emptied before the outcome is completed, so a caller resumed by the completion does not find
    // the finished attempt in the slot.
    if (*slot && !(*slot)->isCompleted()) {
        slot->reset();
    }
    if (failure) {
        // Those who joined get the same exception as the caller that started the attempt.
        outcome.completeError(failure);
        std::rethrow_exception(failure);
    }
    outcome.complete(result);
    co_return result;
}

int hostedAutomaticProfileWorkCount() {
    return g_hostedProfileWork;
}

void detail::changeHostedAutomaticProfileWork(int delta) {
    g_hostedProfileWork += delta;
}

bool isDelayProbeFailure(const QString& text) {
    return text.trimmed().toLower().startsWith(QStringLiteral("[app] delay test failed:"));
}

bool isRoutineRelayClosure(const QString& text) {
    // The text is lowered once, so every pattern below must be written in lower case. "[TCP] relay
    // left->right closed: io.EOF" matches, while the same line ending in "timeout" does not and
    // can still be shown.
    const QString lower = text.trimmed().toLower();
    if (!lower.startsWith(QStringLiteral("[tcp] relay right->left closed")) &&
        !lower.startsWith(QStringLiteral("[tcp] relay left->right closed"))) {
        return false;
    }
    static const QStringList closures{QStringLiteral("io: read/write on closed pipe"),
                                      QStringLiteral("use of closed network connection"),
                                      QStringLiteral("io.eof"),
                                      QStringLiteral("err=eof"),
                                      QStringLiteral("closed pipe"),
                                      QStringLiteral("can't assign requested address")};
    for (const QString& closure : closures) {
        if (lower.contains(closure)) {
            return true;
        }
    }
    return false;
}

bool shouldShowCoreErrorNotification(const Log& log, bool profilesLoading) {
    return log.logLevel == LogLevel::error && !isRoutineRelayClosure(log.payload) &&
           hostedAutomaticProfileWorkCount() == 0 && !profilesLoading;
}

std::optional<QString> coreErrorNotificationText(const Log& log, bool profilesLoading) {
    if (!shouldShowCoreErrorNotification(log, profilesLoading)) {
        return std::nullopt;
    }
    const QString payload = log.payload.trimmed();
    // Checked apart from shouldShowCoreErrorNotification, which therefore answers true for a
    // failed delay probe although no text is raised for it.
    if (isDelayProbeFailure(payload)) {
        return std::nullopt;
    }
    const QString lower = payload.toLower();
    // Traces of a crash inside the core are replaced by a general message.
    // normalizeCoreActionFailure looks for the same three markers, so keep the two lists alike.
    if (lower.contains(QStringLiteral("internal panic")) ||
        lower.contains(QStringLiteral("nil pointer dereference")) ||
        lower.contains(QStringLiteral("invalid memory address"))) {
        return currentAppLocalizations().errorCoreNotReady();
    }
    const QString text = userFacingErrorMessage(payload);
    if (text.isEmpty()) {
        return std::nullopt;
    }
    return text;
}

} // namespace app
