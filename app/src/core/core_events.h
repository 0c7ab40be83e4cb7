#pragma once

// The events the core pushes (log lines, delay results, requests, provider loads, geo updates)
// and the crash event of a lost channel, handed decoded to the client's listeners; the limiter of
// automatic recoveries; the count of hosted profile work that keeps core errors quiet; and the
// tests behind the notification of core errors.

#include "common/async/completer.h"
#include "common/base/datetime.h"
#include "common/log/log_entry.h"
#include "models/core.h"
#include "models/runtime.h"

#include <QCoroTask>
#include <QString>
#include <deque>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

class QObject;

namespace app {

// A receiver of core events, one operation per event type.
class CoreEventListener {
public:
    virtual ~CoreEventListener() = default;
    virtual void onLog(const Log& log) = 0;
    virtual void onDelay(const Delay& delay) = 0;
    virtual void onRequest(const TrackerInfo& info) = 0;
    virtual void onLoaded(const QString& providerName) = 0;
    virtual void onCrash(const QString& message) = 0;
    virtual void onGeoUpdate(const QString& type, bool updating, bool skipped,
                             const std::optional<QString>& error) = 0;
};

// Delivers events one at a time, in the order sent, from the event loop (never inside
// sendEvent), to each listener in the order added. An event whose data has the wrong shape is
// logged as a warning naming its type and dropped.
class CoreEventManager {
public:
    CoreEventManager();
    ~CoreEventManager();
    CoreEventManager(const CoreEventManager&) = delete;
    CoreEventManager& operator=(const CoreEventManager&) = delete;

    void sendEvent(CoreEvent event);
    void addListener(CoreEventListener* listener);
    // Takes out the first equal entry.
    void removeListener(CoreEventListener* listener);

private:
    void dispatchQueued();
    void dispatch(const CoreEvent& event);

    std::deque<CoreEvent> m_queue;
    bool m_scheduled = false;
    std::vector<CoreEventListener*> m_listeners;
    std::unique_ptr<QObject> m_context;
};

// The process-wide manager.
CoreEventManager& coreEventManager();

// At most one automatic recovery every 30 s, counted from an attempt's start; callers during an
// attempt share its outcome.
class BoundedCoreRecovery {
public:
    static constexpr int64_t kWindowMicros = 30'000'000;

    explicit BoundedCoreRecovery(std::function<int64_t()> clock = nowMicros);
    // The attempt's outcome, or false at once when the last one started less than 30 s ago.
    QCoro::Task<bool> run(std::function<QCoro::Task<bool>()> attempt);

private:
    std::function<int64_t()> m_clock;
    std::shared_ptr<std::optional<Completer<bool>>> m_inFlight =
        std::make_shared<std::optional<Completer<bool>>>();
    std::optional<int64_t> m_lastStart;
};

// How many hosted profile synchronisations run now; core errors are not notified meanwhile.
int hostedAutomaticProfileWorkCount();

// Runs the work with the count raised, and lowers it however the work ends.
template <class T>
QCoro::Task<T> runHostedAutomaticProfileWork(std::function<QCoro::Task<T>()> work);

namespace detail {
void changeHostedAutomaticProfileWork(int delta);
}

template <class T>
QCoro::Task<T> runHostedAutomaticProfileWork(std::function<QCoro::Task<T>()> work) {
    detail::changeHostedAutomaticProfileWork(1);
    struct Lower {
        ~Lower() { detail::changeHostedAutomaticProfileWork(-1); }
    } lower;
    co_return co_await work();
}

// The notification a core log line raises, or none.
std::optional<QString> coreErrorNotificationText(const Log& log, bool profilesLoading);
bool shouldShowCoreErrorNotification(const Log& log, bool profilesLoading);
bool isDelayProbeFailure(const QString& text);
bool isRoutineRelayClosure(const QString& text);

} // namespace app
