#pragma once

// The connections page: the core's open connections, polled one second after each answer while
// the core is connected and the window shown.

#include "common/async/timer_source.h"
#include "models/runtime.h"
#include "proxies/filtered_page_state.h"
#include "proxies/tracker_rows_model.h"

#include <QCoroTask>
#include <QtQml/qqmlregistration.h>

#include <memory>
#include <optional>
#include <vector>

namespace app::proxies {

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
class ConnectionsPageState : public app::proxies::FilteredPageState {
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

} // namespace app::proxies
