/*
 * Keeps the connections page up to date by asking the core again and again. The loop runs from
 * scheduleNext() through the timer to refresh(), on to pollConnections() and onAnswer(), which
 * stores the rows and schedules the next round. m_timer is set while a round is pending, and that
 * is what keeps the loop single when closing a connection causes an extra refresh. Callbacks hold
 * a weak pointer to m_alive, which expires with the page, and test it before they touch the page.
 */
#include "proxies/connections_page_state.h"

#include "common/async/future.h"
#include "common/base/errors.h"
#include "common/log/log.h"
#include "core/core_controller.h"
#include "l10n/app_localizations.h"
#include "providers/app/clock.h"
#include "providers/app/runtime.h"
#include "providers/qml/qml_container.h"
#include "providers/state/profile_state.h"

#include <QPointer>

namespace app::proxies {

namespace {

constexpr std::chrono::milliseconds kPollInterval{1000};

// One process-wide slot, empty unless setConnectionsSource() fills it; source() prefers its
// content to the core.
std::shared_ptr<ConnectionsSource>& connectionsStandIn() {
    static std::shared_ptr<ConnectionsSource> source;
    return source;
}

// Passes the calls on to the core, whose pointer it borrows and does not delete.
class CoreConnections final : public ConnectionsSource {
public:
    explicit CoreConnections(CoreController* core)
        : m_core(core) {}
    QCoro::Task<std::vector<TrackerInfo>> list() override { return m_core->getConnections(); }
    QCoro::Task<void> close(QString id) override { return m_core->closeConnection(std::move(id)); }
    QCoro::Task<void> closeAll() override { return m_core->closeConnections(); }

private:
    CoreController* m_core;
};

} // namespace

ConnectionsPageState::ConnectionsPageState(QObject* parent)
    : ConnectionsPageState(qmlContainer(), parent) {}

ConnectionsPageState::ConnectionsPageState(ProviderContainer& container, QObject* parent)
    : FilteredPageState(parent)
    , m_container(container) {
    // The first poll once the page's first frame is out.
    scheduleNext();
}

ConnectionsPageState::~ConnectionsPageState() {
    *m_alive = false;
    // The timer's callback captures this, so a pending round is cancelled with the page.
    if (m_timer) {
        m_container.read(clockProvider).timers->cancel(*m_timer);
    }
}

// Only the flag changes here. The loop keeps ticking while inactive, and its next tick sees the
// new value.
void ConnectionsPageState::setActive(bool active) {
    if (active == m_active) {
        return;
    }
    m_active = active;
    emit activeChanged();
}

void ConnectionsPageState::setState(TrackerInfosState next) {
    // The rows come from m_state.list(), so a new answer, a search text and a keyword all reach
    // the model the same way. The callback reads m_state and therefore relies on replaceState()
    // having stored the new state first.
    replaceState(m_state, std::move(next), [this] { m_model.setRows(m_state.list()); });
}

void ConnectionsPageState::setAutoScrollToEnd(bool on) {
    setState(withField(m_state, &TrackerInfosState::autoScrollToEnd, bool(on)));
}

void ConnectionsPageState::search(const QString& text) {
    setState(withField(m_state, &TrackerInfosState::query, QString(text)));
}

void ConnectionsPageState::setKeywords(const QStringList& keywords) {
    setState(withField(m_state, &TrackerInfosState::keywords, QStringList(keywords)));
}

void ConnectionsPageState::scheduleNext() {
    TimerSource* timers = m_container.read(clockProvider).timers;
    std::weak_ptr<bool> alive = m_alive;
    // The first poll waits only for the page's first frame; the next ones a second after the
    // previous answer, so a slow core slows the loop instead of piling up requests.
    const auto delay = m_polled ? kPollInterval : std::chrono::milliseconds(0);
    // Set after the delay is chosen, so the first round waits 0 ms and each later one 1000 ms.
    m_polled = true;
    m_timer = timers->start(delay, [this, alive] {
        if (alive.expired()) {
            return;
        }
        // Cleared as soon as the timer fires: onAnswer() schedules only when m_timer is empty, so
        // a stale value would end the loop.
        m_timer.reset();
        if (!m_active) {
            // A hidden window asks nothing; it looks again a second later.
            scheduleNext();
            return;
        }
        refresh();
    });
}

std::shared_ptr<ConnectionsSource> ConnectionsPageState::source() const {
    if (m_container.read(coreStatusProvider) != CoreStatus::connected) {
        return nullptr;
    }
    if (connectionsStandIn()) {
        return connectionsStandIn();
    }
    CoreController* core = m_container.read(coreControllerProvider);
    if (!core) {
        return nullptr;
    }
    return std::make_shared<CoreConnections>(core);
}

namespace {
using ConnectionsAnswer = std::function<void(std::optional<std::vector<TrackerInfo>>, QString)>;

// Reports one result either way: the list, or none with the failure's text. The shared pointer in
// the frame keeps the source alive until the answer is in, though the caller has long let go of
// it.
QCoro::Task<void> pollConnections(std::shared_ptr<ConnectionsSource> source,
                                  std::weak_ptr<bool> alive, ConnectionsAnswer done) {
    std::optional<std::vector<TrackerInfo>> infos;
    QString failure;
    try {
        auto answer = source->list();
        infos = co_await std::move(answer);
    } catch (const std::exception& error) {
        failure = errorText(error);
    }
    if (!alive.expired()) {
        done(std::move(infos), failure);
    }
}
} // namespace

void ConnectionsPageState::refresh() {
    std::shared_ptr<ConnectionsSource> from = source();
    if (!from) {
        // No core to ask: the empty state.
        onAnswer(std::vector<TrackerInfo>{}, {});
        return;
    }
    runUnawaited(pollConnections(std::move(from), m_alive,
                                 [this](std::optional<std::vector<TrackerInfo>> infos,
                                        QString failure) { onAnswer(std::move(infos), failure); }));
}

void ConnectionsPageState::onAnswer(std::optional<std::vector<TrackerInfo>> infos,
                                    const QString& failure) {
    // A failed poll leaves the last rows in place. m_failing silences repeats until a good answer
    // clears it, so the sequence fail, fail, good, fail logs twice.
    if (!infos) {
        // Logged once per run of failures; the loop goes on.
        if (!m_failing) {
            logWarning(QStringLiteral("[APP] The connections could not be read: ") + failure);
        }
        m_failing = true;
    } else {
        m_failing = false;
        setState(withField(m_state, &TrackerInfosState::trackerInfos, std::move(*infos)));
    }
    emit refreshed();
    // A refresh after a close can finish while the next round is already pending. Scheduling again
    // would start a second loop and lose the first timer's handle, which the destructor needs.
    if (!m_timer) {
        scheduleNext();
    }
}

namespace {
// Closes one connection, or all when id is none. A failure is only logged and the refresh follows
// all the same, so the page shows what the core still holds.
QCoro::Task<void> closeThenRefresh(std::shared_ptr<ConnectionsSource> source,
                                   std::optional<QString> id, std::weak_ptr<bool> alive,
                                   std::function<void()> refresh) {
    try {
        auto closing = id ? source->close(*id) : source->closeAll();
        co_await std::move(closing);
    } catch (const std::exception& error) {
        logWarning(QStringLiteral("[APP] Closing connections failed: ") + errorText(error));
    }
    if (!alive.expired()) {
        refresh();
    }
}
} // namespace

void ConnectionsPageState::closeConnection(const QString& id) {
    // The source is fetched at each command, so without a connected core the call does nothing.
    if (std::shared_ptr<ConnectionsSource> from = source()) {
        runUnawaited(closeThenRefresh(std::move(from), id, m_alive, [this] { refresh(); }));
    }
}

void ConnectionsPageState::closeAll() {
    if (std::shared_ptr<ConnectionsSource> from = source()) {
        runUnawaited(
            closeThenRefresh(std::move(from), std::nullopt, m_alive, [this] { refresh(); }));
    }
}

// Takes effect at the next source() call, while a request already running keeps its own source. An
// empty pointer brings the core back.
void setConnectionsSource(std::shared_ptr<ConnectionsSource> source) {
    connectionsStandIn() = std::move(source);
}

} // namespace app::proxies
