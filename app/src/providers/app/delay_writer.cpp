/*
 * Gathers delay results and writes them to the store in batches. queue() collects entries and
 * starts one timer, flush() hands the batch to publish(), and publish() updates the store before
 * it tells the listeners; writeNow() goes to publish() directly. m_waitingIndex maps name and URL
 * to a position in m_waiting, so the two must change together.
 */
#include "providers/app/delay_writer.h"

#include "common/async/timer_source.h"
#include "providers/app/clock.h"
#include "providers/app/runtime.h"

namespace app {

DelayWriter::DelayWriter(ProviderContainer& container)
    : m_container(container)
    , m_timers(container.read(clockProvider).timers) {}

DelayWriter::~DelayWriter() {
    // The timer's callback holds this, so it must not outlive the writer. Entries still waiting
    // are dropped, not written.
    if (m_timer) {
        (m_timers ? *m_timers : systemTimerSource()).cancel(*m_timer);
    }
}

void DelayWriter::writeNow(const std::vector<Delay>& delays) {
    for (const Delay& delay : delays) {
        const auto it = m_waitingIndex.find({delay.name, delay.url});
        if (it != m_waitingIndex.end()) {
            // A waiting result is older than this write; it must not land after it.
            m_waiting[*it].value = delay.value;
        }
    }
    publish(delays);
    // The replaced waiting entries now equal the store and change nothing when applied.
}

void DelayWriter::queue(const Delay& delay) {
    const Key key{delay.name, delay.url};
    const auto it = m_waitingIndex.find(key);
    if (it != m_waitingIndex.end()) {
        m_waiting[*it].value = delay.value;
    } else {
        // The index is taken before push_back, while size() is still the new entry's position.
        m_waitingIndex.insert(key, m_waiting.size());
        m_waiting.push_back(delay);
    }
    // Later calls do not restart the timer: results at 0, 5 and 12 ms go out together about 16 ms
    // after the first.
    if (!m_timer) {
        m_timer = (m_timers ? *m_timers : systemTimerSource()).start(kInterval, [this] {
            m_timer.reset();
            flush();
        });
    }
}

void DelayWriter::flush() {
    if (m_timer) {
        (m_timers ? *m_timers : systemTimerSource()).cancel(*m_timer);
        m_timer.reset();
    }
    if (m_waiting.empty()) {
        return;
    }
    // Both containers are emptied before publishing, so a listener that queues a result starts a
    // fresh batch and timer.
    std::vector<Delay> batch = std::move(m_waiting);
    m_waiting.clear();
    m_waitingIndex.clear();
    publish(batch);
}

void DelayWriter::testStarted(const QString& name, const QString& url) {
    ++m_inFlight[{name, url}];
}

void DelayWriter::testEnded(const QString& name, const QString& url) {
    const auto it = m_inFlight.find({name, url});
    // Erased at zero because testInFlight() only looks for the key. With two tests started, the
    // first end leaves 1 and the key stays; an end without a start is ignored.
    if (it != m_inFlight.end() && --*it <= 0) {
        m_inFlight.erase(it);
    }
}

bool DelayWriter::testInFlight(const QString& name, const QString& url) const {
    return m_inFlight.contains({name, url});
}

const Provider<std::shared_ptr<DelayWriter>>
    delayWriterProvider("delayWriterProvider",
                        [](Ref& ref) { return std::make_shared<DelayWriter>(ref.container()); });

int DelayWriter::addListener(Listener listener) {
    const int id = m_nextListener++;
    m_listeners.emplace(id, std::move(listener));
    return id;
}

void DelayWriter::removeListener(int id) {
    m_listeners.erase(id);
}

void DelayWriter::publish(const std::vector<Delay>& delays) {
    if (delays.empty()) {
        return;
    }
    m_container.notifier(delayDataSourceProvider)->setDelays(delays);
    // A listener may remove itself (a model going away) while being told.
    const std::map<int, Listener> listeners = m_listeners;
    for (const auto& [id, listener] : listeners) {
        // The copy still holds listeners removed during this round, and the lookup in the live map
        // skips them.
        if (m_listeners.count(id)) {
            listener(delays);
        }
    }
}

} // namespace app
