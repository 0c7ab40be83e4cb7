#pragma once

// The connections, requests and logs pages' state: each page's record of shown entries, keywords
// and search text (TrackerInfosState, LogsState), and row models that follow its filtered list
// by row changes. Connections are polled from the core one second after each answer while the
// core is connected and the window shown; requests and logs come from their providers, newest
// first, the first list at once and later ones at most every 300 ms (throttle tags "requests",
// "logs").

#include "common/async/debouncer.h"
#include "common/base/datetime.h"
#include "common/base/fixed_list.h"
#include "common/log/log_entry.h"
#include "models/runtime.h"
#include "providers/container.h"

#include <QAbstractListModel>
#include <QCoroTask>
#include <QDateTime>
#include <QVariantList>
#include <QtQml/qqmlregistration.h>

#include <chrono>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

namespace app {
class AppLocalizations;
}

namespace app::proxies {

// --- texts of a connection row and its detail ---

// The row's second line: age · process · (when there is one) upload ↑ download ↓.
QString trackerSourceText(const TrackerInfo& info, const TimeAgoTexts& texts, const QDateTime& now);

struct DetailEntry {
    QString label;
    QString value;
    bool operator==(const DetailEntry&) const = default;
};
// The detail view's label and value pairs that have a value, in order; the chains are their own
// entry (shown as chips) and not among them.
std::vector<DetailEntry> trackerDetailEntries(const TrackerInfo& info, const AppLocalizations& l);

// Log lines, with a key that tells equal lines apart (their order among equal lines).
struct LogRow {
    Log log;
    QString key;
    bool operator==(const LogRow&) const = default;
};
// The lines newest first, keyed.
std::vector<LogRow> logRowsNewestFirst(const std::vector<Log>& logs);

// The rows of connections or requests, keyed by id.
class TrackerRowsModel : public QAbstractListModel {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("Made by the connections and requests pages")
    Q_PROPERTY(int count READ count NOTIFY countChanged)

public:
    enum Role { IdRole = Qt::UserRole + 1, DescRole, SourceRole, ChainsRole };
    using QAbstractListModel::QAbstractListModel;

    int rowCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role) const override;
    QHash<int, QByteArray> roleNames() const override;
    int count() const { return int(m_rows.size()); }

    void setRows(const std::vector<TrackerInfo>& rows);
    // The detail view of a row as it is now: [{label, value}], the chains apart.
    Q_INVOKABLE QVariantList detail(int row) const;
    Q_INVOKABLE QStringList chains(int row) const;

signals:
    void countChanged();

private:
    std::vector<TrackerInfo> m_rows;
};

class LogRowsModel : public QAbstractListModel {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("Made by the logs page")
    Q_PROPERTY(int count READ count NOTIFY countChanged)

public:
    enum Role { LevelRole = Qt::UserRole + 1, PayloadRole, DateTimeRole };
    using QAbstractListModel::QAbstractListModel;

    int rowCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role) const override;
    QHash<int, QByteArray> roleNames() const override;
    int count() const { return int(m_rows.size()); }

    void setRows(const std::vector<LogRow>& rows);

signals:
    void countChanged();

private:
    std::vector<LogRow> m_rows;
};

// What the three pages share: the search text and the keywords.
class FilteredPageState : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("The connections, requests and logs pages make their own")
    Q_PROPERTY(QStringList keywords READ keywords NOTIFY keywordsChanged)
    Q_PROPERTY(bool autoScrollToEnd READ autoScrollToEnd WRITE setAutoScrollToEnd NOTIFY
                   autoScrollToEndChanged)

public:
    using QObject::QObject;

    virtual QStringList keywords() const = 0;
    virtual bool autoScrollToEnd() const = 0;
    virtual void setAutoScrollToEnd(bool on) = 0;
    Q_INVOKABLE virtual void search(const QString& text) = 0;
    Q_INVOKABLE virtual void setKeywords(const QStringList& keywords) = 0;
    // Adds a keyword unless it is there.
    Q_INVOKABLE void addKeyword(const QString& keyword);

signals:
    void keywordsChanged();
    void autoScrollToEndChanged();
};

// A provider's newest list for a page: the list at opening, then each later one handed to
// `take` at most once per throttle period under `tag`, never after the feed is gone.
template <typename Item>
class ThrottledFeed {
public:
    template <typename Provider>
    ThrottledFeed(ProviderContainer& container, const Provider& provider, Throttler& throttle,
                  QString tag, std::function<void()> take) {
        const FixedList<Item>& list = container.read(provider);
        m_latest.assign(list.begin(), list.end());
        m_subscription =
            container.listen(provider, [this, &throttle, tag, take = std::move(take)](
                                           const FixedList<Item>&, const FixedList<Item>& next) {
                m_latest.assign(next.begin(), next.end());
                std::weak_ptr<bool> alive = m_alive;
                throttle.call(
                    tag,
                    [alive, take] {
                        if (!alive.expired()) {
                            take();
                        }
                    },
                    kFeedThrottle);
            });
    }
    ThrottledFeed(const ThrottledFeed&) = delete;
    ThrottledFeed& operator=(const ThrottledFeed&) = delete;

    const std::vector<Item>& latest() const { return m_latest; }

    static constexpr std::chrono::milliseconds kFeedThrottle{300};

private:
    std::vector<Item> m_latest;
    ProviderSubscription m_subscription;
    std::shared_ptr<bool> m_alive = std::make_shared<bool>(true);
};

// Where the connections page reads and closes connections: the connected core, unless a gallery
// puts a stand-in in its place.
class ConnectionsSource {
public:
    virtual ~ConnectionsSource() = default;
    virtual QCoro::Task<std::vector<TrackerInfo>> list() = 0;
    virtual QCoro::Task<void> close(QString id) = 0;
    virtual QCoro::Task<void> closeAll() = 0;
};
// A stand-in for the core; null: the core again.
void setConnectionsSource(std::shared_ptr<ConnectionsSource> source);

// Connections: the core's open connections, polled.
class ConnectionsPageState : public FilteredPageState {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(app::proxies::TrackerRowsModel* model READ model CONSTANT)
    // The window is shown: no poll asks the core otherwise.
    Q_PROPERTY(bool active READ active WRITE setActive NOTIFY activeChanged)

public:
    explicit ConnectionsPageState(QObject* parent = nullptr);
    ConnectionsPageState(ProviderContainer& container, QObject* parent = nullptr);
    ~ConnectionsPageState() override;

    TrackerRowsModel* model() { return &m_model; }
    bool active() const { return m_active; }
    void setActive(bool active);
    QStringList keywords() const override { return m_state.keywords; }
    bool autoScrollToEnd() const override { return m_state.autoScrollToEnd; }
    void setAutoScrollToEnd(bool on) override;
    void search(const QString& text) override;
    void setKeywords(const QStringList& keywords) override;

    Q_INVOKABLE void closeConnection(const QString& id);
    Q_INVOKABLE void closeAll();
    // Polls now (tests and the first frame).
    Q_INVOKABLE void refresh();

    const TrackerInfosState& state() const { return m_state; }

signals:
    void activeChanged();
    // Each answer of the core put in place (tests wait for it).
    void refreshed();

private:
    void setState(TrackerInfosState next);
    void scheduleNext();
    void onAnswer(std::optional<std::vector<TrackerInfo>> infos, const QString& failure);
    // The source while the core is connected; none otherwise.
    std::shared_ptr<ConnectionsSource> source() const;

    ProviderContainer& m_container;
    TrackerRowsModel m_model;
    TrackerInfosState m_state;
    bool m_active = true;
    bool m_failing = false;
    bool m_polled = false;
    std::optional<TimerSource::TimerId> m_timer;
    std::shared_ptr<bool> m_alive = std::make_shared<bool>(true);
};

// Requests: the requests provider's list, newest first.
class RequestsPageState : public FilteredPageState {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(app::proxies::TrackerRowsModel* model READ model CONSTANT)

public:
    explicit RequestsPageState(QObject* parent = nullptr);
    RequestsPageState(ProviderContainer& container, Throttler& throttle, QObject* parent = nullptr);
    ~RequestsPageState() override;

    TrackerRowsModel* model() { return &m_model; }
    QStringList keywords() const override { return m_state.keywords; }
    bool autoScrollToEnd() const override { return m_state.autoScrollToEnd; }
    void setAutoScrollToEnd(bool on) override;
    void search(const QString& text) override;
    void setKeywords(const QStringList& keywords) override;

private:
    void setState(TrackerInfosState next);
    void takeLatest();

    TrackerRowsModel m_model;
    TrackerInfosState m_state;
    ThrottledFeed<TrackerInfo> m_feed;
};

// Logs: the logs provider's list, pruned on opening, newest first.
class LogsPageState : public FilteredPageState {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(app::proxies::LogRowsModel* model READ model CONSTANT)
    Q_PROPERTY(bool canExport READ canExport CONSTANT)

public:
    explicit LogsPageState(QObject* parent = nullptr);
    LogsPageState(ProviderContainer& container, Throttler& throttle, QObject* parent = nullptr);
    ~LogsPageState() override;

    LogRowsModel* model() { return &m_model; }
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

    LogRowsModel m_model;
    LogsState m_state;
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
