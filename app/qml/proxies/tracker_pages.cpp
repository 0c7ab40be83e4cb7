/*
 * Feeds three filtered list pages and their row models, and runs the actions offered on them.
 * Every change to a page, be it new data, a search text, keywords or auto-scroll, becomes a
 * changed copy of its state record and goes through setState(), which updates the rows and then
 * emits what differs. The connections page pulls its data in a loop of timer, poll and answer,
 * where the answer starts the next timer. The requests and logs pages are pushed theirs by a
 * throttled feed. Coroutines and timers hold a weak pointer to the page's alive flag and check it
 * before touching the page.
 */
#include "proxies/tracker_pages.h"

#include "common/async/future.h"
#include "common/base/errors.h"
#include "common/base/service_slot.h"
#include "common/log/log.h"
#include "controller/global_state.h"
#include "core/core_controller.h"
#include "l10n/app_localizations.h"
#include "l10n/time_ago.h"
#include "providers/app/clock.h"
#include "providers/app/runtime.h"
#include "providers/qml/qml_container.h"
#include "providers/state/profile_state.h"
#include "proxies/row_diff.h"

#include <QPointer>
#include <algorithm>

namespace app::proxies {

namespace {

constexpr std::chrono::milliseconds kPollInterval{1000};
const QString kRequestsTag = QStringLiteral("requests");
const QString kLogsTag = QStringLiteral("logs");

// Returned by reference so that setConnectionsSource() can assign through it; null until then,
// which makes source() use the core.
std::shared_ptr<ConnectionsSource>& connectionsStandIn() {
    static std::shared_ptr<ConnectionsSource> source;
    return source;
}

ServiceSlot<std::shared_ptr<LogsExporter>> logsExporterSlot("logs exporter");

// Plain forwarding to a core it does not own; source() makes a new one per request, so no core
// pointer is kept between polls.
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

// The logs page opens on the recent entries only.
ProviderContainer& prunedLogs(ProviderContainer& container) {
    // Runs inside the initializer of the logs feed, before the feed reads the provider, so the
    // first list is already the pruned one. Handing the container back is what lets it stand
    // there.
    container.notifier(logsProvider)->prune();
    return container;
}

QString withPort(const QString& address, const QString& port) {
    return port.isEmpty() ? address : address + QLatin1Char(':') + port;
}

// The process with its uid when not 0; untrimmed, as the detail shows it.
QString processText(const Metadata& m) {
    // "curl" with uid 1000 gives "curl(1000)". An empty process name with that uid gives "(1000)",
    // which is not empty and so still gets its entry in the detail.
    return m.uid != 0 ? m.process + QStringLiteral("(%1)").arg(m.uid) : m.process;
}

// Puts next in place of current when it differs: show() brings the rows up to date, and the
// page tells of its keywords and auto-scroll when they changed.
template <class State>
void replaceState(FilteredPageState& page, State& current, State next,
                  const std::function<void()>& show) {
    // An equal record costs neither a row comparison nor a signal, so a poll that brings the same
    // data leaves the view untouched.
    if (next == current) {
        return;
    }
    // Both comparisons must come before the move, which overwrites the old record and empties the
    // new one.
    const bool keywordsChanged = next.keywords != current.keywords;
    const bool scrollChanged = next.autoScrollToEnd != current.autoScrollToEnd;
    current = std::move(next);
    // The rows come first, so a handler of the signals below already sees the list that fits the
    // new keywords.
    show();
    if (keywordsChanged) {
        emit page.keywordsChanged();
    }
    if (scrollChanged) {
        emit page.autoScrollToEndChanged();
    }
}

// A copy of the record with one field changed.
template <class State, class T>
State withField(State state, T State::*field, T value) {
    // The state came in by value, so the page's own record stays as it was until replaceState()
    // has compared the two.
    state.*field = std::move(value);
    return state;
}

} // namespace

QString trackerSourceText(const TrackerInfo& info, const TimeAgoTexts& texts,
                          const QDateTime& now) {
    // The time is a parameter, so the same record and time give the same age text; the model
    // passes the current time.
    QString text = getLastUpdateTimeDesc(info.start, texts, now) + QStringLiteral(" · ");
    const QString process = info.progressText();
    if (!process.isEmpty()) {
        text += process + QStringLiteral(" · ");
    }
    return text + Traffic{double(info.upload), double(info.download)}.desc();
}

std::vector<DetailEntry> trackerDetailEntries(const TrackerInfo& info, const AppLocalizations& l) {
    const Metadata& m = info.metadata;
    std::vector<DetailEntry> entries;
    // Entries appear in the order of the calls below. Those without a condition are listed even
    // when their value is empty.
    auto add = [&](const QString& label, const QString& value, bool shown = true) {
        if (shown) {
            entries.push_back({label, value});
        }
    };
    add(l.creationTime(), showFull(info.start));
    const QString process = processText(m);
    add(l.process(), process, !process.isEmpty());
    add(l.networkType(), m.network);
    // A rule "DOMAIN" with the payload "example.com" reads "DOMAIN(example.com)"; without a
    // payload the brackets are left out.
    add(l.rule(), info.rulePayload.isEmpty()
                      ? info.rule
                      : info.rule + QStringLiteral("(") + info.rulePayload + QStringLiteral(")"));
    add(l.host(), m.host, !m.host.isEmpty());
    // The address decides: without an IP the entry is dropped even if a port is known. The
    // destination below follows the same rule.
    add(l.source(), withPort(m.sourceIP, m.sourcePort), !m.sourceIP.isEmpty());
    add(l.destination(), withPort(m.destinationIP, m.destinationPort), !m.destinationIP.isEmpty());
    add(l.upload(), trafficText(double(info.upload)));
    add(l.download(), trafficText(double(info.download)));
    add(l.destinationGeoIP(), m.destinationGeoIP.join(QLatin1Char(' ')),
        !m.destinationGeoIP.isEmpty());
    add(l.destinationIPASN(), m.destinationIPASN, !m.destinationIPASN.isEmpty());
    // The mode is optional and may be read only when set, so this entry needs a real branch: the
    // arguments of add() are evaluated even when the entry is not shown.
    if (m.dnsMode) {
        add(l.dnsMode(), enumName(*m.dnsMode));
    }
    add(l.specialProxy(), m.specialProxy, !m.specialProxy.isEmpty());
    add(l.specialRules(), m.specialRules, !m.specialRules.isEmpty());
    add(l.remoteDestination(), m.remoteDestination, !m.remoteDestination.isEmpty());
    return entries;
}

std::vector<LogRow> logRowsNewestFirst(const std::vector<Log>& logs) {
    std::vector<LogRow> rows;
    rows.reserve(logs.size());
    QHash<QString, int> seen;
    // Equal lines are told apart by their order from the oldest, which new lines do not move.
    for (const Log& log : logs) {
        // The unit separator keeps the fields apart, so text moving from the end of one field to
        // the start of the next cannot give the same key.
        const QString base = enumName(log.logLevel) + QLatin1Char('\x1f') + log.dateTime +
                             QLatin1Char('\x1f') + log.payload;
        // A line's first occurrence gets 0, as the map starts a new entry there. Two equal lines
        // end in #0 and #1; a third equal one becomes #2 and leaves the first two keys alone, so
        // the row comparison can see it as one new row.
        const int n = seen[base]++;
        rows.push_back({log, base + QLatin1Char('#') + QString::number(n)});
    }
    // Reversed only after numbering; counting from the newest would renumber equal lines whenever
    // another one arrived.
    std::reverse(rows.begin(), rows.end());
    return rows;
}

// --- models ---

int TrackerRowsModel::rowCount(const QModelIndex& parent) const {
    // A flat list: rows have no children, so a valid parent has none to report.
    return parent.isValid() ? 0 : int(m_rows.size());
}

QVariant TrackerRowsModel::data(const QModelIndex& index, int role) const {
    // An index from before the list shrank can point past the end; it gets an empty value.
    if (!index.isValid() || size_t(index.row()) >= m_rows.size()) {
        return {};
    }
    const TrackerInfo& info = m_rows[size_t(index.row())];
    switch (role) {
    case IdRole:
        return info.id;
    case DescRole:
    case Qt::DisplayRole:
        return info.desc();
    case SourceRole: {
        const AppLocalizations l;
        // Worked out from the clock at every read, so the age on screen is as of the view's last
        // read of this role.
        return trackerSourceText(info, timeAgoTexts(l), QDateTime::currentDateTime());
    }
    case ChainsRole:
        return info.chains;
    default:
        return {};
    }
}

QHash<int, QByteArray> TrackerRowsModel::roleNames() const {
    return {
        {IdRole, "trackerId"}, {DescRole, "desc"}, {SourceRole, "source"}, {ChainsRole, "chains"}};
}

void TrackerRowsModel::setRows(const std::vector<TrackerInfo>& rows) {
    // Taken before the rows change, so that countChanged is emitted only for a different size:
    // swapping 5 rows for 5 others emits none.
    const int before = count();
    // Matches old and new rows by id. The begin and end calls of a Qt model are protected, hence
    // the lambdas that lend them out.
    diffRows(
        m_rows, rows, [](const TrackerInfo& info) { return info.id; },
        RowSignals{[this](int a, int b) { beginRemoveRows({}, a, b); }, [this] { endRemoveRows(); },
                   [this](int a, int b) { beginInsertRows({}, a, b); }, [this] { endInsertRows(); },
                   [this] { beginResetModel(); }, [this] { endResetModel(); },
                   [this](int row) { emit dataChanged(index(row), index(row)); }});
    if (count() != before) {
        emit countChanged();
    }
}

QVariantList TrackerRowsModel::detail(int row) const {
    QVariantList out;
    // The row number comes from QML and may be negative or out of date; either gives an empty
    // list.
    if (row < 0 || size_t(row) >= m_rows.size()) {
        return out;
    }
    const AppLocalizations l;
    for (const DetailEntry& entry : trackerDetailEntries(m_rows[size_t(row)], l)) {
        out.append(QVariantMap{{QStringLiteral("label"), entry.label},
                               {QStringLiteral("value"), entry.value}});
    }
    return out;
}

QStringList TrackerRowsModel::chains(int row) const {
    return row >= 0 && size_t(row) < m_rows.size() ? m_rows[size_t(row)].chains : QStringList();
}

int LogRowsModel::rowCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : int(m_rows.size());
}

QVariant LogRowsModel::data(const QModelIndex& index, int role) const {
    if (!index.isValid() || size_t(index.row()) >= m_rows.size()) {
        return {};
    }
    const Log& log = m_rows[size_t(index.row())].log;
    switch (role) {
    case LevelRole:
        return enumName(log.logLevel);
    case PayloadRole:
    case Qt::DisplayRole:
        return log.payload;
    case DateTimeRole:
        return log.dateTime;
    default:
        return {};
    }
}

QHash<int, QByteArray> LogRowsModel::roleNames() const {
    return {{LevelRole, "level"}, {PayloadRole, "payload"}, {DateTimeRole, "dateTime"}};
}

void LogRowsModel::setRows(const std::vector<LogRow>& rows) {
    const int before = count();
    // The key, not the text, identifies a line here, since two log lines may be equal in every
    // field.
    diffRows(
        m_rows, rows, [](const LogRow& row) { return row.key; },
        RowSignals{[this](int a, int b) { beginRemoveRows({}, a, b); }, [this] { endRemoveRows(); },
                   [this](int a, int b) { beginInsertRows({}, a, b); }, [this] { endInsertRows(); },
                   [this] { beginResetModel(); }, [this] { endResetModel(); },
                   [this](int row) { emit dataChanged(index(row), index(row)); }});
    if (count() != before) {
        emit countChanged();
    }
}

// --- pages ---

void FilteredPageState::addKeyword(const QString& keyword) {
    QStringList next = keywords();
    // Empty and already present keywords are dropped without a signal. The rest goes through the
    // virtual setKeywords(), so each page filters its own record.
    if (!keyword.isEmpty() && !next.contains(keyword)) {
        next.append(keyword);
        setKeywords(next);
    }
}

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
    // A timer is pending only between polls. While an answer is awaited there is none to cancel,
    // and the weak pointer in the coroutine guards that case.
    if (m_timer) {
        m_container.read(clockProvider).timers->cancel(*m_timer);
    }
}

void ConnectionsPageState::setActive(bool active) {
    if (active == m_active) {
        return;
    }
    // Only the flag changes; no poll starts here. The timer loop keeps running while hidden, so a
    // page shown again asks the core when the timer next fires.
    m_active = active;
    emit activeChanged();
}

void ConnectionsPageState::setState(TrackerInfosState next) {
    // The lambda runs after the new record is in place, so list() already applies the new query
    // and keywords.
    replaceState(*this, m_state, std::move(next), [this] { m_model.setRows(m_state.list()); });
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
    // Set when the first timer is started, not when an answer arrives, so just one timer per page
    // has the zero delay.
    m_polled = true;
    m_timer = timers->start(delay, [this, alive] {
        if (alive.expired()) {
            return;
        }
        // Must be cleared before refresh(): onAnswer() starts the next timer only when none is
        // noted, so a fired timer left here would end the loop.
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

// The source is taken by value, so the coroutine keeps it alive across the wait even if another
// one is installed meanwhile.
QCoro::Task<void> pollConnections(std::shared_ptr<ConnectionsSource> source,
                                  std::weak_ptr<bool> alive, ConnectionsAnswer done) {
    // Stays unset on failure, which tells a failed poll from a good answer with no connections.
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
    // Looked up afresh for each poll, so a core that connects or goes away is noticed at the next
    // one.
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
    // A failure leaves the last rows on the page. For example, three failed polls in a row log one
    // line, and after a good one the next failure logs again.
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
    // Emitted after a failed poll too, so a waiting listener is released either way.
    emit refreshed();
    // A refresh() from QML or after a close can be answered while a timer is pending. Starting
    // another would leave two loops running; with two polls under way, the first answer starts the
    // timer and the second finds it.
    if (!m_timer) {
        scheduleNext();
    }
}

namespace {
QCoro::Task<void> closeThenRefresh(std::shared_ptr<ConnectionsSource> source,
                                   std::optional<QString> id, std::weak_ptr<bool> alive,
                                   std::function<void()> refresh) {
    try {
        // No id means close them all.
        auto closing = id ? source->close(*id) : source->closeAll();
        co_await std::move(closing);
    } catch (const std::exception& error) {
        logWarning(QStringLiteral("[APP] Closing connections failed: ") + errorText(error));
    }
    // Reached after a failed close as well: the list is read again from the source rather than
    // guessed by removing rows.
    if (!alive.expired()) {
        refresh();
    }
}
} // namespace

void ConnectionsPageState::closeConnection(const QString& id) {
    // Without a connected source the request is dropped silently, with no notice and no refresh.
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

RequestsPageState::RequestsPageState(QObject* parent)
    : RequestsPageState(qmlContainer(), throttler(), parent) {}

RequestsPageState::RequestsPageState(ProviderContainer& container, Throttler& throttle,
                                     QObject* parent)
    : FilteredPageState(parent)
    , m_feed(container, requestsProvider, throttle, kRequestsTag, [this] { takeLatest(); }) {
    // The feed has only stored the opening list so far; it calls back for later ones alone, so the
    // first must be fetched here.
    takeLatest();
}

RequestsPageState::~RequestsPageState() = default;

void RequestsPageState::takeLatest() {
    // Only the entries are replaced; the search text and keywords stay and are applied to the new
    // list.
    setState(withField(m_state, &TrackerInfosState::trackerInfos, m_feed.latest()));
}

void RequestsPageState::setState(TrackerInfosState next) {
    replaceState(*this, m_state, std::move(next), [this] {
        // Filtered first, then reversed on a copy, so the record keeps the provider's order and
        // the view gets the opposite one.
        std::vector<TrackerInfo> shown = m_state.list();
        std::reverse(shown.begin(), shown.end());
        m_model.setRows(shown);
    });
}

void RequestsPageState::setAutoScrollToEnd(bool on) {
    setState(withField(m_state, &TrackerInfosState::autoScrollToEnd, bool(on)));
}

void RequestsPageState::search(const QString& text) {
    setState(withField(m_state, &TrackerInfosState::query, QString(text)));
}

void RequestsPageState::setKeywords(const QStringList& keywords) {
    setState(withField(m_state, &TrackerInfosState::keywords, QStringList(keywords)));
}

LogsPageState::LogsPageState(QObject* parent)
    : LogsPageState(qmlContainer(), throttler(), parent) {}

LogsPageState::LogsPageState(ProviderContainer& container, Throttler& throttle, QObject* parent)
    : FilteredPageState(parent)
    , m_feed(prunedLogs(container), logsProvider, throttle, kLogsTag, [this] { takeLatest(); }) {
    // As on the requests page, the opening list has to be taken by hand.
    takeLatest();
}

LogsPageState::~LogsPageState() = default;

void LogsPageState::takeLatest() {
    setState(withField(m_state, &LogsState::logs, m_feed.latest()));
}

void LogsPageState::setState(LogsState next) {
    // Keys are numbered over the filtered lines, not the whole log, so equal lines count only
    // among those shown.
    replaceState(*this, m_state, std::move(next),
                 [this] { m_model.setRows(logRowsNewestFirst(m_state.list())); });
}

void LogsPageState::setAutoScrollToEnd(bool on) {
    setState(withField(m_state, &LogsState::autoScrollToEnd, bool(on)));
}

void LogsPageState::search(const QString& text) {
    setState(withField(m_state, &LogsState::query, QString(text)));
}

void LogsPageState::setKeywords(const QStringList& keywords) {
    setState(withField(m_state, &LogsState::keywords, QStringList(keywords)));
}

bool LogsPageState::canExport() const {
    // The property is declared CONSTANT and has no change signal, so an exporter installed after
    // QML has read it would not make a binding update.
    return logsExporterSlot.filled();
}

namespace {
QCoro::Task<void> runLogsExport(std::shared_ptr<LogsExporter> exporter) {
    const AppLocalizations l;
    bool saved = false;
    try {
        // The exporter came in by value and lives in the coroutine until the export has ended,
        // whatever happens to the page.
        auto exporting = exporter->exportLogs();
        saved = co_await std::move(exporting);
    } catch (const std::exception& error) {
        logWarning(l.exportLogs() + QStringLiteral(": ") + errorText(error));
        globalState().showNotifier(errorText(error));
        // Leaves here so that a failure shows its own notice and no success message.
        co_return;
    }
    // A cancelled save ends without any message.
    if (saved) {
        auto shown = globalState().showMessage(l.exportSuccess());
        co_await shown;
    }
}
} // namespace

void LogsPageState::exportLogs() {
    // With no exporter installed the call does nothing.
    if (std::shared_ptr<LogsExporter> exporter = logsExporterSlot.get()) {
        runUnawaited(runLogsExport(std::move(exporter)));
    }
}

void setConnectionsSource(std::shared_ptr<ConnectionsSource> source) {
    // An open connections page picks this up at its next poll, as it asks source() each time; a
    // poll under way finishes with the one it holds.
    connectionsStandIn() = std::move(source);
}

void setLogsExporter(std::shared_ptr<LogsExporter> exporter) {
    logsExporterSlot.install(std::move(exporter));
}

} // namespace app::proxies
