#include "common/async/timer_source.h"

#include "common/base/errors.h"
#include "common/base/service_slot.h"

#include <QObject>
#include <QTimerEvent>
#include <unordered_map>

namespace app {

namespace {

ServiceSlot<std::function<void(std::exception_ptr)>>
    uncaughtHandlerSlot("uncaught timer error handler");

const std::function<void(std::exception_ptr)>& uncaughtHandler() {
    return uncaughtHandlerSlot.get();
}

// One QObject carries every timer: QObject::startTimer is lighter than a QTimer per call. Ids
// handed out are our own and never reused, unlike Qt's timer ids, so a late cancel() of a fired
// timer cannot stop a newer one.
class QtTimerSource final : public QObject, public TimerSource {
public:
    TimerId start(std::chrono::milliseconds delay, Callback callback) override {
        const int qtId =
            startTimer(std::max(delay, std::chrono::milliseconds(0)), Qt::PreciseTimer);
        if (qtId == 0) {
            throw StateError("Timers need the event loop's own thread");
        }
        const TimerId id = ++m_lastId;
        m_pending.emplace(qtId, Pending{id, std::move(callback)});
        m_qtIds.emplace(id, qtId);
        return id;
    }

    void cancel(TimerId id) override {
        const auto it = m_qtIds.find(id);
        if (it == m_qtIds.end()) {
            return;
        }
        killTimer(it->second);
        m_pending.erase(it->second);
        m_qtIds.erase(it);
    }

protected:
    void timerEvent(QTimerEvent* event) override {
        const int qtId = event->timerId();
        killTimer(qtId);
        const auto it = m_pending.find(qtId);
        if (it == m_pending.end()) {
            return;
        }
        const Callback callback = std::move(it->second.callback);
        m_qtIds.erase(it->second.id);
        m_pending.erase(it);
        runTimerCallback(callback);
    }

private:
    struct Pending {
        TimerId id;
        Callback callback;
    };
    TimerId m_lastId = 0;
    std::unordered_map<int, Pending> m_pending;
    std::unordered_map<TimerId, int> m_qtIds;
};

} // namespace

TimerSource& systemTimerSource() {
    static QtTimerSource* instance = new QtTimerSource; // lives until exit, like the event loop
    return *instance;
}

void setUncaughtTimerErrorHandler(std::function<void(std::exception_ptr)> handler) {
    uncaughtHandlerSlot.install(std::move(handler));
}

void runTimerCallback(const TimerSource::Callback& callback) {
    try {
        callback();
    } catch (...) {
        if (!uncaughtHandler()) {
            throw;
        }
        uncaughtHandler()(std::current_exception());
    }
}

} // namespace app
