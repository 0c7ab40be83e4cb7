/*
 * Turns the throttled logs feed into filtered, keyed rows for the logs page. A new list from the
 * feed and a change of query or keywords both end in show(), which builds the rows from copies and
 * hands them to the model. Export runs apart from this, through an exporter kept in a slot that
 * setLogsExporter() fills.
 */
#include "proxies/logs_page_state.h"

#include "common/async/future.h"
#include "common/base/errors.h"
#include "common/base/service_slot.h"
#include "common/log/log.h"
#include "controller/global_state.h"
#include "l10n/app_localizations.h"
#include "providers/app/runtime.h"
#include "providers/qml/qml_container.h"

namespace app::proxies {

namespace {

const QString kLogsTag = QStringLiteral("logs");

ServiceSlot<std::shared_ptr<LogsExporter>> logsExporterSlot("logs exporter");

// The logs page opens on the recent entries only.
ProviderContainer& prunedLogs(ProviderContainer& container) {
    container.notifier(logsProvider)->prune();
    return container;
}

} // namespace

LogsPageState::LogsPageState(QObject* parent)
    : LogsPageState(qmlContainer(), throttler(), parent) {}

// The feed is the last member because its callback runs takeLatest(), which uses the model, the
// rows and the state, so these must exist first. Pruning happens while the feed's arguments are
// worked out, so the feed starts from the pruned list.
LogsPageState::LogsPageState(ProviderContainer& container, Throttler& throttle, QObject* parent)
    : FilteredPageState(parent)
    , m_model(logRowsModel(this))
    , m_rows(this)
    , m_feed(prunedLogs(container), logsProvider, throttle, kLogsTag, [this] { takeLatest(); }) {
    takeLatest();
}

LogsPageState::~LogsPageState() = default;

void LogsPageState::takeLatest() {
    m_logs = m_feed.latest();
    show();
}

void LogsPageState::setState(LogsState next) {
    replaceState(m_state, std::move(next), [this] { show(); });
}

void LogsPageState::show() {
    // The lines are filtered and keyed from a snapshot of their own: a long log on a worker.
    m_rows.make(
        size_t(m_logs.size()),
        [logs = m_logs, keywords = m_state.keywords, query = m_state.query] {
            const LogsState shown{{logs.begin(), logs.end()}, keywords, query, true};
            return logRowsNewestFirst(shown.list());
        },
        [this](std::vector<LogRow> rows) { m_model->setRows(std::move(rows)); });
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

// Read through a CONSTANT property, so bindings do not hear of a later install; the exporter has
// to be in place before the page is made.
bool LogsPageState::canExport() const {
    return logsExporterSlot.filled();
}

namespace {
// Holds the exporter by value, which keeps it alive across the awaits even if another is installed
// meanwhile. A cancelled save returns false and shows nothing; a failure is logged and shown, and
// ends the task before the success message.
QCoro::Task<void> runLogsExport(std::shared_ptr<LogsExporter> exporter) {
    const AppLocalizations l;
    bool saved = false;
    try {
        auto exporting = exporter->exportLogs();
        saved = co_await std::move(exporting);
    } catch (const std::exception& error) {
        logWarning(l.exportLogs() + QStringLiteral(": ") + errorText(error));
        globalState().showNotifier(errorText(error));
        co_return;
    }
    if (saved) {
        auto shown = globalState().showMessage(l.exportSuccess());
        co_await shown;
    }
}
} // namespace

void LogsPageState::exportLogs() {
    if (std::shared_ptr<LogsExporter> exporter = logsExporterSlot.get()) {
        runUnawaited(runLogsExport(std::move(exporter)));
    }
}

void setLogsExporter(std::shared_ptr<LogsExporter> exporter) {
    logsExporterSlot.install(std::move(exporter));
}

} // namespace app::proxies
