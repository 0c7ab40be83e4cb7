#pragma once

// The logs page: the logs provider's list, pruned on opening, newest first, the first list at
// once and later ones at most every 300 ms (throttle tag "logs"), and the diagnostics export.

#include "common/base/fixed_list.h"
#include "common/log/log_entry.h"
#include "kit/latest_rows.h"
#include "models/runtime.h"
#include "proxies/filtered_page_state.h"
#include "proxies/log_rows_model.h"

#include <QCoroTask>
#include <QtQml/qqmlregistration.h>

#include <memory>

namespace app::proxies {

// Logs: the logs provider's list, pruned on opening, newest first.
class LogsPageState : public app::proxies::FilteredPageState {
    Q_OBJECT
    QML_ELEMENT
    // The lines newest first: each row's `level`, `payload` and `dateTime`.
    Q_PROPERTY(QAbstractItemModel* model READ model CONSTANT)
    Q_PROPERTY(bool canExport READ canExport CONSTANT)

public:
    explicit LogsPageState(QObject* parent = nullptr);
    LogsPageState(ProviderContainer& container, Throttler& throttle, QObject* parent = nullptr);
    ~LogsPageState() override;

    kit::ItemRowsModel* model() { return m_model; }
    QStringList keywords() const override { return m_state.keywords; }
    bool autoScrollToEnd() const override { return m_state.autoScrollToEnd; }
    void setAutoScrollToEnd(bool on) override;
    void search(const QString& text) override;
    void setKeywords(const QStringList& keywords) override;
    bool canExport() const;
    // Exports the diagnostics; "Export Success" once saved, a failure as a notice.
    Q_INVOKABLE void exportLogs();

private:
    void setState(LogsState next);
    void takeLatest();
    void show();

    kit::ItemRows<LogRow>* m_model;
    kit::LatestRows m_rows;
    // The chosen levels and the query; the lines are m_logs.
    LogsState m_state;
    FixedList<Log> m_logs{0};
    ThrottledFeed<Log> m_feed;
};

// The diagnostics export the logs page offers, installed by the composition root; a program
// without one (a gallery, a test) offers none.
class LogsExporter {
public:
    virtual ~LogsExporter() = default;
    // True when saved, false when the save dialog was cancelled.
    virtual QCoro::Task<bool> exportLogs() = 0;
};
void setLogsExporter(std::shared_ptr<LogsExporter> exporter);

} // namespace app::proxies
