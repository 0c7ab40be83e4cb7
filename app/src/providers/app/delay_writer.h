#pragma once

// The one way results reach the delay store, for the core's pushed results and the delay tests
// alike.

#include "models/core.h"
#include "providers/provider.h"

#include <QHash>
#include <QString>
#include <chrono>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <utility>
#include <vector>

namespace app {

class TimerSource;

// Where results reach the delay store. Pending marks go out at once as one change; results are
// gathered and applied together at most every 16 ms, so that a run over thousands of proxies
// costs the screens a few changes per frame instead of one per answer. It also counts the tests
// in flight per (target, URL), across runs.
class DelayWriter {
public:
    static constexpr std::chrono::milliseconds kInterval{16};

    explicit DelayWriter(ProviderContainer& container);
    ~DelayWriter();

    // Written now in one change; results of the same entries still waiting are dropped.
    void writeNow(const std::vector<Delay>& delays);
    // Written with the next batch; a later write of the same entry replaces it.
    void queue(const Delay& delay);
    // Applies what waits now.
    void flush();

    void testStarted(const QString& name, const QString& url);
    void testEnded(const QString& name, const QString& url);
    bool testInFlight(const QString& name, const QString& url) const;

    // Called after each change this writer makes, with the entries it wrote (the models of the
    // screens turn them into row changes). The id removes it.
    using Listener = std::function<void(const std::vector<Delay>&)>;
    int addListener(Listener listener);
    void removeListener(int id);

private:
    using Key = std::pair<QString, QString>;

    ProviderContainer& m_container;
    TimerSource* m_timers;
    std::optional<uint64_t> m_timer;
    std::vector<Delay> m_waiting;
    QHash<Key, size_t> m_waitingIndex;
    QHash<Key, int> m_inFlight;
    std::map<int, Listener> m_listeners;
    int m_nextListener = 0;

    void publish(const std::vector<Delay>& delays);
};

extern const Provider<std::shared_ptr<DelayWriter>> delayWriterProvider;

} // namespace app
